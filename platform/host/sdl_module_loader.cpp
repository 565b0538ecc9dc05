// Loading the SDL backend module when a display run starts: beside the program's real file
// first (an installed tree), then where the build made it (tests, programs in the build tree).
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/host/backend.h"
#include "platform/host/sdl_module.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"
#include "platform/user/screen.h"

namespace plat {

void InputKeyHostChars(UINT vk, bool down);  // user/queue.cpp: the host sends the characters

namespace {

const unsigned char *SurfacePixels(cairo_surface_t *s, int *width, int *height, int *stride) {
    cairo_surface_flush(s);
    *width = cairo_image_surface_get_width(s);
    *height = cairo_image_surface_get_height(s);
    *stride = cairo_image_surface_get_stride(s);
    return cairo_image_surface_get_data(s);
}

const SdlHostCalls s_hostCalls = {
    kSdlModuleVersion, InputMouseMove,      InputMouseButton, InputMouseWheel,
    InputKey,          InputKeyHostChars,   InputChar,        InputDropFiles,
    InputCloseRequest, InputScreenResize,   ScreenWidth,      ScreenHeight,
    MarkScreenDirty,   PollExternalSources, Utf8ToAnsi,       SurfacePixels,
};

std::string ProgramFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, (size_t)n);
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The module stays loaded to the end of the process: the backend's code lives in it, and SDL
// does not take well to being unloaded and loaded again.
void *OpenModule(std::string &tried) {
    std::string candidates[] = {ProgramFolder() + "/" + kSdlModuleFile,
#ifdef QUEN_SDL_MODULE_BUILD_PATH
                                QUEN_SDL_MODULE_BUILD_PATH
#endif
    };
    for (const std::string &path : candidates) {
        if (path.empty() || path[0] != '/') continue;
        if (void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
        const char *err = dlerror();
        tried += "\n  " + (err ? std::string(err) : path);
    }
    return nullptr;
}

}  // namespace

void *LoadSdlModule(std::string &tried) {
    static void *s_module = nullptr;
    if (!s_module) s_module = OpenModule(tried);
    return s_module;
}

std::unique_ptr<Backend> CreateSdlBackend(int w, int h, int scale, bool desktopSized) {
    std::string tried;
    void *module = LoadSdlModule(tried);
    if (!module) {
        fprintf(stderr, "quen: cannot open a window: the display module %s cannot be loaded:%s\n",
                kSdlModuleFile, tried.c_str());
        return nullptr;
    }
    auto create = (SdlModuleFactory)dlsym(module, kSdlModuleFactory);
    if (!create) {
        fprintf(stderr, "quen: cannot open a window: %s has no %s\n", kSdlModuleFile,
                kSdlModuleFactory);
        return nullptr;
    }
    return std::unique_ptr<Backend>(create(&s_hostCalls, w, h, scale, desktopSized));
}

}  // namespace plat
