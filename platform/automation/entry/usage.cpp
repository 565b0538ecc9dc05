// The usage text and the version report. The options are one table, so --help, the message for
// a mistake and the manual page's check all see the same list.
#include "platform/automation/entry/usage.h"

#include <cairo.h>
#include <dlfcn.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/host/backend.h"

namespace plat {

namespace {

struct OptionLine {
    const char *form;
    const char *meaning;
};

constexpr OptionLine kOptions[] = {
    {"--headless", "run with an in-memory screen; no display is needed"},
    {"--script FILE|-", "drive the program from a script file (- reads standard input)"},
    {"--screen WxH", "screen size (default 1024x768; on a desktop, a fixed screen)"},
    {"--scale N", "on a desktop, show each screen pixel as N x N host pixels (1 to 8)"},
    {"--drive X=HOSTDIR", "map drive X: to the host folder HOSTDIR (repeatable)"},
    {"--windir HOSTDIR", "the Windows directory, with QUEN.INI and WIN.INI"},
    {"--help", "print this help and exit"},
    {"--version", "print the version and the libraries' versions and exit"},
    {"--", "end of the options"},
};

// SDL's own version record: three bytes, major, minor, patch.
struct SdlVersion {
    unsigned char major, minor, patch;
};

// The SDL in use, asked of the display module's SDL (loading it opens no window); when the
// module cannot be loaded, the version the program was built against.
std::string SdlVersionText() {
    std::string tried;
    if (void *module = LoadSdlModule(tried)) {
        using GetVersion = void (*)(SdlVersion *);
        if (auto get = (GetVersion)dlsym(module, "SDL_GetVersion")) {
            SdlVersion v{};
            get(&v);
            char text[32];
            snprintf(text, sizeof text, "%u.%u.%u", v.major, v.minor, v.patch);
            return text;
        }
    }
    return std::string(QUEN_SDL_BUILD_VERSION) +
           " (built against; the display module cannot be loaded)";
}

std::string FreeTypeVersionText() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return "unknown (FreeType does not start)";
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(lib, &major, &minor, &patch);
    FT_Done_FreeType(lib);
    char text[32];
    snprintf(text, sizeof text, "%d.%d.%d", major, minor, patch);
    return text;
}

}  // namespace

std::string UsageText() {
    std::string text =
        "usage: quen [OPTION]... [FILE|DIR|MASK]...\n"
        "Views files of any size, finds text in them and finds files on your disks.\n"
        "\n"
        "Options:\n";
    for (const OptionLine &o : kOptions) {
        char line[160];
        snprintf(line, sizeof line, "  %-18s %s\n", o.form, o.meaning);
        text += line;
    }
    text +=
        "\n"
        "After the options comes the program's command line: a file to view, a directory or\n"
        "a mask (such as *.LOG) to list. A host path becomes the DOS path of its drive.\n";
    return text;
}

void PrintVersion(FILE *out) {
    fprintf(out, "quen %s\n", QUEN_VERSION);
    fprintf(out, "SDL %s\n", SdlVersionText().c_str());
    fprintf(out, "cairo %s\n", cairo_version_string());
    fprintf(out, "FreeType %s\n", FreeTypeVersionText().c_str());
}

}  // namespace plat
