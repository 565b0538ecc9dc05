// The host: the two backends (SDL and headless) that implement the window system's backend
// interface, and the start and stop of the platform. backends.cpp is the one file that names
// the concrete backends.
#pragma once

#include <memory>

#include "platform/user/backend.h"
#include "windows.h"

namespace plat {

// backends.cpp
std::unique_ptr<Backend> CreateHeadlessBackend(int width, int height);
std::unique_ptr<Backend> CreateSdlBackend(int width, int height);

struct StartOptions {
    bool headless = true;
    int width = 1024;
    int height = 768;
};
// Creates the backend and the screen, then registers the system classes. Returns false when the
// backend cannot start (no display for SDL).
bool StartPlatform(const StartOptions &opts);
// Destroys every window and the screen, drops the backend.
void StopPlatform();

}  // namespace plat
