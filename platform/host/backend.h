// The host: the two backends (SDL and headless) that implement the window system's backend
// interface, and the start and stop of the platform. backends.cpp is the one file that names
// the concrete backends; the SDL one lives in a module loaded on first use (sdl_module.h).
#pragma once

#include <memory>
#include <string>

#include "platform/user/backend.h"
#include "windows.h"

namespace plat {

// backends.cpp
std::unique_ptr<Backend> CreateHeadlessBackend(int width, int height);
// scale: host pixels per screen pixel; 0 takes the desktop's scale factor (1 when unknown).
// desktopSized: the window (and so the screen) starts as large as the desktop's usable area.
// Loads the SDL module; nullptr, with the reason on stderr, when it or the display is missing.
std::unique_ptr<Backend> CreateSdlBackend(int width, int height, int scale, bool desktopSized);
// The SDL module itself, loaded on first use and kept; loading it opens no window. nullptr when
// it cannot be loaded, with the paths tried and the loader's reasons added to tried.
void *LoadSdlModule(std::string &tried);

struct StartOptions {
    bool headless = true;
    int width = 1024;
    int height = 768;
    int scale = 0;  // SDL only; 0: the desktop's scale factor
    // SDL only: the program's frame is the host window and the screen follows it. Off, the
    // screen keeps its size inside the host window (a fixed screen, as headless).
    bool hostFrame = true;
};
// Creates the backend and the screen, then registers the system classes. Returns false when the
// backend cannot start (no display for SDL).
bool StartPlatform(const StartOptions &opts);
// Destroys every window and the screen, drops the backend.
void StopPlatform();

}  // namespace plat
