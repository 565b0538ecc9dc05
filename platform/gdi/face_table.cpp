// The face table: which Windows 3.1 faces exist and which font files of the system draw them.
//
// Raster faces come from X11 bitmap fonts read by FreeType: "Terminal" (OEM character set,
// bytes drawn with the code page 437 glyphs) from the Terminus fonts, "System", "Courier",
// "Helv" and "Tms Rmn" from the 100 and 75 dpi X11 fonts. Scalable faces come from the
// Liberation and DejaVu TrueType fonts. Printers cannot use bitmap fonts, so each raster face
// names the scalable face that stands in for it on paper.
#include <strings.h>

#include <cstdio>

#include "platform/gdi/face_cache.h"
#include "platform/gdi/fonts.h"

namespace plat::gdi {

namespace {

// The stat is shared with the face cache, which checks the same files' stamps.
bool Exists(const std::string &p) { return FontFileExists(p); }

void AddRaster(Face &f, const std::string &path, int weight, bool italic) {
    if (!Exists(path)) return;
    FaceFile ff;
    ff.path = path;
    ff.weight = weight;
    ff.italic = italic;
    f.files.push_back(ff);
}

// X11 bitmap fonts: prefix (cour, helv, tim), style letters, point sizes, both resolutions.
void AddX11(Face &f, const char *prefix, bool boldOnly) {
    static const char *dirs[] = {"/usr/share/fonts/X11/100dpi/", "/usr/share/fonts/X11/75dpi/"};
    static const int sizes[] = {8, 10, 12, 14, 18, 24};
    struct Style {
        const char *code;
        int weight;
        bool italic;
    };
    std::string p = prefix;
    const char *it = p == "tim" ? "I" : "O";
    std::string bi = std::string("B") + it;
    Style styles[] = {{"R", FW_NORMAL, false},
                      {"B", FW_BOLD, false},
                      {it, FW_NORMAL, true},
                      {bi.c_str(), FW_BOLD, true}};
    for (const char *dir : dirs)
        for (int size : sizes)
            for (const Style &s : styles) {
                if (boldOnly && s.weight != FW_BOLD) continue;
                char name[64];
                std::snprintf(name, sizeof name, "%s%s%02d.pcf.gz", prefix, s.code, size);
                AddRaster(f, std::string(dir) + name, s.weight, s.italic);
            }
}

void AddScalable(Face &f, const std::string &dir, const char *regular, const char *bold,
                 const char *italic, const char *boldItalic) {
    struct S {
        const char *file;
        int weight;
        bool italic;
    } styles[] = {{regular, FW_NORMAL, false},
                  {bold, FW_BOLD, false},
                  {italic, FW_NORMAL, true},
                  {boldItalic, FW_BOLD, true}};
    for (const S &s : styles) {
        std::string path = dir + s.file;
        if (!Exists(path)) continue;
        FaceFile ff;
        ff.path = path;
        ff.weight = s.weight;
        ff.italic = s.italic;
        ff.probed = ff.usable = true;
        f.files.push_back(ff);
    }
}

std::vector<Face> BuildTable() {
    std::vector<Face> t;
    {
        Face f;
        f.name = "Terminal";
        f.charset = OEM_CHARSET;
        f.pitchFamily = FIXED_PITCH | FF_MODERN;
        f.printerFace = "DejaVu Sans Mono";
        for (int size : {12, 14, 16, 18, 20, 22, 24, 28, 32})
            for (char w : {'n', 'b'}) {
                char name[96];
                std::snprintf(name, sizeof name,
                              "/usr/share/fonts/X11/misc/ter-u%d%c_unicode.pcf.gz", size, w);
                AddRaster(f, name, w == 'b' ? FW_BOLD : FW_NORMAL, false);
            }
        t.push_back(f);
    }
    // The raster faces from the X11 bitmap fonts (System: the bold Helvetica files only).
    struct X11Face {
        const char *name;
        BYTE pf;
        const char *printerFace;
        const char *prefix;
        bool boldOnly;
    } x11[] = {
        {"System", VARIABLE_PITCH | FF_SWISS, "Arial", "helv", true},
        {"Courier", FIXED_PITCH | FF_MODERN, "Courier New", "cour", false},
        {"Helv", VARIABLE_PITCH | FF_SWISS, "Arial", "helv", false},
        {"Tms Rmn", VARIABLE_PITCH | FF_ROMAN, "Times New Roman", "tim", false},
    };
    for (const X11Face &x : x11) {
        Face f;
        f.name = x.name;
        f.pitchFamily = x.pf;
        f.printerFace = x.printerFace;
        AddX11(f, x.prefix, x.boldOnly);
        t.push_back(f);
    }
    const std::string lib = "/usr/share/fonts/truetype/liberation2/";
    const std::string dv = "/usr/share/fonts/truetype/dejavu/";
    struct Scal {
        const char *name;
        BYTE pf;
        const std::string *dir;
        const char *r, *b, *i, *bi;
    } scal[] = {
        {"Arial", VARIABLE_PITCH | FF_SWISS, &lib, "LiberationSans-Regular.ttf",
         "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf"},
        {"Times New Roman", VARIABLE_PITCH | FF_ROMAN, &lib, "LiberationSerif-Regular.ttf",
         "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
         "LiberationSerif-BoldItalic.ttf"},
        {"Courier New", FIXED_PITCH | FF_MODERN, &lib, "LiberationMono-Regular.ttf",
         "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf", "LiberationMono-BoldItalic.ttf"},
        {"DejaVu Sans", VARIABLE_PITCH | FF_SWISS, &dv, "DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
         "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"},
        {"DejaVu Serif", VARIABLE_PITCH | FF_ROMAN, &dv, "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf",
         "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"},
        {"DejaVu Sans Mono", FIXED_PITCH | FF_MODERN, &dv, "DejaVuSansMono.ttf",
         "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"},
    };
    for (const Scal &s : scal) {
        Face f;
        f.name = s.name;
        f.raster = false;
        f.pitchFamily = s.pf;
        AddScalable(f, *s.dir, s.r, s.b, s.i, s.bi);
        if (!f.files.empty()) t.push_back(f);
    }
    return t;
}

}  // namespace

std::vector<Face> &Faces() {
    static std::vector<Face> table = BuildTable();
    return table;
}

Face *FindFace(const std::string &name) {
    for (Face &f : Faces())
        if (!strcasecmp(f.name.c_str(), name.c_str())) return &f;
    // Names programs use for the same faces.
    static const char *aliases[][2] = {{"Helvetica", "Helv"},
                                       {"MS Sans Serif", "Helv"},
                                       {"Times", "Tms Rmn"},
                                       {"MS Serif", "Tms Rmn"},
                                       {"Fixedsys", "Courier"},
                                       {"Liberation Sans", "Arial"},
                                       {"Liberation Serif", "Times New Roman"},
                                       {"Liberation Mono", "Courier New"}};
    for (auto &a : aliases)
        if (!strcasecmp(a[0], name.c_str())) return FindFace(a[1]);
    return nullptr;
}

}  // namespace plat::gdi
