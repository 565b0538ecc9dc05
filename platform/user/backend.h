// The small interface between the window system and the host: a frame of pixels to show, input
// events to deliver, waiting with a deadline, the clipboard's text, the cursor image and files
// dropped from the desktop. The window system holds the backend in use; platform/host
// implements the interface and sets it when the platform starts.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "windows.h"

namespace plat {

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char *name() const = 0;
    // Shows the screen surface (all of it, or the union of changed rectangles).
    virtual void present(cairo_surface_t *screen, const RECT &dirty) = 0;
    // Delivers waiting host events into the window system's input queue (plat::Input*).
    // Waits up to timeoutMs (-1: without limit, 0: not at all) for the first one.
    // Returns true when something arrived.
    virtual bool pump(int timeoutMs) = 0;
    // Milliseconds on the program's clock.
    virtual DWORD now() = 0;
    // Lets ms pass on the program's clock: headless advances its virtual clock at once; a real
    // backend waits, handling host events meanwhile.
    virtual void advance(DWORD ms) = 0;
    // Host clipboard as UTF-8 with LF line ends, shared rather than copied: null when the host
    // has no text. A host that keeps the text it was given hands the same one back.
    virtual std::shared_ptr<const std::string> getClipboardText() = 0;
    virtual void setClipboardText(std::shared_ptr<const std::string> utf8) = 0;
    // Cursor image: ARGB32 pixels w x h with its hot spot; nullptr for the default arrow.
    virtual void setCursorImage(const uint32_t *argb, int w, int h, int hotX, int hotY) = 0;
    virtual bool isHeadless() const = 0;
    // Brings the host window in front of the desktop's other windows (a second start asked).
    virtual void raiseWindow() {}
    // The host window as the program's frame: its title (UTF-8), its show state (SW_MINIMIZE,
    // SW_SHOWMAXIMIZED, SW_RESTORE) and its placement on the desktop (the content area, in
    // screen-sized pixels). A backend without a host window ignores them.
    virtual void setTitle(const std::string &) {}
    virtual void showHost(int) {}
    virtual int hostState() const { return SW_SHOWNORMAL; }
    virtual bool hostPlacement(RECT &) const { return false; }
    virtual void placeHost(const RECT &) {}
};

// Host file descriptors read while waiting (e.g. a socket for a second instance's requests).
void AddExternalSource(int fd, std::function<void()> onReadable);
void RemoveExternalSource(int fd);
// Waits up to timeoutMs for any external source and runs the handlers of those readable.
bool PollExternalSources(int timeoutMs);

// The backend in use (nullptr before StartPlatform); SetCurrentBackend is the host's, on start
// and stop.
Backend *CurrentBackend();

void SetCurrentBackend(Backend *backend);

}  // namespace plat
