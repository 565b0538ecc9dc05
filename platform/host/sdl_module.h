// The SDL backend as a loadable module (libquen_sdl.so): SDL and the many libraries it brings
// (sound, codecs, the session bus) are loaded only when a display run starts, so a headless
// start does not pay for them.
//
// The module reaches the window system only through the table of functions below, handed to its
// factory. It links no part of the platform and the program exports nothing: what the module
// may call is written here, checked by the compiler on both sides, and does not depend on which
// objects the program's static link happened to keep (the module is linked with
// --no-undefined, so a call that bypasses the table fails the build).
#pragma once

#include <string>
#include <vector>

#include "platform/user/backend.h"
#include "platform/user/input.h"

namespace plat {

// Raised whenever the table or the Backend interface changes, so a stale module is refused.
constexpr int kSdlModuleVersion = 2;

struct SdlHostCalls {
    int version;
    void (*inputMouseMove)(int x, int y);
    void (*inputMouseButton)(MouseButton b, bool down, int x, int y);
    void (*inputMouseWheel)(int notches, int x, int y);
    void (*inputKey)(UINT vk, bool down);
    void (*inputKeyHostChars)(UINT vk, bool down);
    void (*inputChar)(BYTE ch);
    void (*inputDropFiles)(const std::vector<std::string> &hostPaths, int x, int y);
    void (*inputCloseRequest)();
    void (*inputScreenResize)(int w, int h);
    int (*screenWidth)();
    int (*screenHeight)();
    void (*markScreenDirty)(const RECT &r);
    bool (*pollExternalSources)(int timeoutMs);
    std::string (*utf8ToAnsi)(const std::string &utf8);
    // The pixels of the screen surface handed to present(): the program links cairo into
    // itself, so the module reads the surface through the program's copy and links none.
    const unsigned char *(*surfacePixels)(cairo_surface_t *s, int *width, int *height, int *stride);
};

// The module's one entry: a started backend, or nullptr (the reason is on stderr).
using SdlModuleFactory = Backend *(*)(const SdlHostCalls *calls, int width, int height, int scale,
                                      bool desktopSized);
constexpr const char *kSdlModuleFactory = "quen_sdl_create_backend";
constexpr const char *kSdlModuleFile = "libquen_sdl.so";

}  // namespace plat
