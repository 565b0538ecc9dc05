// Realised fonts: FreeType faces at a pixel size, their glyph cache (1-bit masks per byte, so
// text draws by blitting), their metrics, the matching of logical fonts to the face table,
// font enumeration and font resources added at run time.
#include "platform/gdi/fonts.h"

#include <cairo-ft.h>
#include FT_BDF_H
#include FT_TRUETYPE_TABLES_H
#include <strings.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/gdi/face_cache.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/glyph_cache.h"
#include "platform/gdi/inflated_fonts.h"
#include "platform/kernel/codepages.h"

namespace plat::gdi {

FT_Library FreeTypeLib() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

namespace {

// A compressed font file inflated whole into memory, or empty when it is not compressed, cannot
// be read or inflates beyond a sane size. FreeType reads a compressed file as a stream and
// inflates it again from the start at every backward seek, that is for nearly every glyph.
std::vector<FT_Byte> InflatedFile(const std::string &path) {
    const size_t kLimit = size_t(32) << 20;
    std::vector<FT_Byte> data;
    if (path.size() < 3 || path.compare(path.size() - 3, 3, ".gz") != 0) return data;
    // The gzip trailer holds the inflated size (modulo 4 GiB): room for it is made at once.
    size_t hint = 0;
    if (FILE *raw = std::fopen(path.c_str(), "rb")) {
        unsigned char t[4];
        if (std::fseek(raw, -4, SEEK_END) == 0 && std::fread(t, 1, 4, raw) == 4)
            hint = size_t(t[0]) | size_t(t[1]) << 8 | size_t(t[2]) << 16 | size_t(t[3]) << 24;
        std::fclose(raw);
    }
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) return data;
    gzbuffer(in, 128 * 1024);
    data.resize(std::min(hint, kLimit) + 1);
    size_t used = 0;
    int n = 0;
    for (;;) {
        if (used == data.size()) {
            if (data.size() > kLimit) break;
            data.resize(data.size() * 2);
        }
        unsigned room = unsigned(std::min(data.size() - used, size_t(1) << 30));
        n = gzread(in, data.data() + used, room);
        if (n <= 0) break;
        used += size_t(n);
    }
    bool bad = n < 0 || used > kLimit;
    gzclose(in);
    if (bad) used = 0;
    data.resize(used);
    data.shrink_to_fit();
    return data;
}

// Raster files stay open for the run: every size of a face is one file. Compressed files are
// read from their plain copy in the cache folder, else from their inflated bytes, which live as
// long as the face. A file opened to draw (store) is kept as the copy for the next start; one
// opened only to be measured is not, since its measurements are cached already.
FT_Face SharedFace(const std::string &path, int index, bool store) {
    static std::map<std::string, FT_Face> s_open;
    static std::map<std::string, std::vector<FT_Byte>> s_bytes;
    std::string key = path + "#" + std::to_string(index);
    auto it = s_open.find(key);
    if (it != s_open.end()) return it->second;
    FT_Face f = nullptr;
    bool compressed = path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0;
    std::string copy = compressed ? InflatedCopy(path) : std::string();
    if (!copy.empty() && FT_New_Face(FreeTypeLib(), copy.c_str(), index, &f) != 0) f = nullptr;
    if (!f) {
        auto bytes = s_bytes.find(path);
        bool fresh = bytes == s_bytes.end();
        if (fresh) bytes = s_bytes.emplace(path, InflatedFile(path)).first;
        const std::vector<FT_Byte> &data = bytes->second;
        if (data.empty() ||
            FT_New_Memory_Face(FreeTypeLib(), data.data(), FT_Long(data.size()), index, &f) != 0)
            f = nullptr;
        else if (fresh && store)
            StoreInflatedCopy(path, data);
    }
    if (!f && FT_New_Face(FreeTypeLib(), path.c_str(), index, &f) != 0) f = nullptr;
    if (f && f->num_fixed_sizes > 0) FT_Select_Size(f, 0);
    s_open[key] = f;
    return f;
}

std::string FaceNameOf(const LOGFONT &lf) {
    return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

}  // namespace

namespace {

// Opens a raster file and measures its cell and character heights.
FileProbe MeasureFile(const FaceFile &ff) {
    FileProbe p;
    FT_Face f = SharedFace(ff.path, ff.faceIndex, false);
    if (!f) return p;
    if (FT_IS_SCALABLE(f)) {
        p.usable = true;
        return p;
    }
    int asc = int(f->size->metrics.ascender >> 6);
    int desc = int(-(f->size->metrics.descender >> 6));
    p.cellHeight = asc + desc;
    p.ascent = asc;
    BDF_PropertyRec prop;
    p.charHeight = p.cellHeight;
    if (FT_Get_BDF_Property(f, "PIXEL_SIZE", &prop) == 0 &&
        (prop.type == BDF_PROPERTY_TYPE_INTEGER || prop.type == BDF_PROPERTY_TYPE_CARDINAL))
        p.charHeight =
            prop.type == BDF_PROPERTY_TYPE_INTEGER ? prop.u.integer : int(prop.u.cardinal);
    p.charHeight = std::min(p.charHeight, p.cellHeight);
    p.usable = p.cellHeight > 0;
    return p;
}

}  // namespace

// Measures a face's raster files once. The measurements come from the face cache when the
// files are unchanged, so only the file a font is realised from is opened: opening a bitmap
// font file inflates all of it.
void ProbeFace(Face &face) {
    for (FaceFile &ff : face.files) {
        if (ff.probed) continue;
        ff.probed = true;
        FileProbe p;
        if (!CachedProbe(ff.path, ff.faceIndex, p)) {
            p = MeasureFile(ff);
            StoreProbe(ff.path, ff.faceIndex, p);
        }
        ff.cellHeight = p.cellHeight;
        ff.charHeight = p.charHeight;
        ff.ascent = p.ascent;
        ff.usable = p.usable;
    }
    SaveFaceCache();
}

FontInstance::~FontInstance() {
    if (cairoFace)
        cairo_font_face_destroy(cairoFace);  // closes ft through its user data
    else if (ownsFt && ft)
        FT_Done_Face(ft);
}

uint32_t FontInstance::CodePoint(uint8_t b) const {
    return oem ? Cp437ToUnicode(b) : Cp1252ToUnicode(b);
}

namespace {

// A glyph of a face as FreeType renders it in one bit a pixel (a box for a control byte the face
// lacks, else '?').
RasterGlyph RenderGlyph(FT_Face ft, uint32_t cp) {
    RasterGlyph g;
    unsigned idx = FT_Get_Char_Index(ft, cp);
    if (idx == 0 && cp < 0x20) idx = FT_Get_Char_Index(ft, 0x25A1);  // a box for control bytes
    if (idx == 0) idx = FT_Get_Char_Index(ft, '?');
    g.index = idx;
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    if (FT_Load_Glyph(ft, idx, flags) != 0) {
        g.broken = true;
        return g;
    }
    FT_GlyphSlot slot = ft->glyph;
    g.advance = int((slot->advance.x + 32) >> 6);
    const FT_Bitmap &bm = slot->bitmap;
    g.w = int(bm.width);
    g.h = int(bm.rows);
    g.left = slot->bitmap_left;
    g.bitmapTop = slot->bitmap_top;
    g.bits.assign(size_t(g.w) * g.h, 0);
    for (int y = 0; y < g.h; ++y) {
        const unsigned char *row = bm.buffer + y * bm.pitch;
        for (int x = 0; x < g.w; ++x) {
            bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0
                                                          : row[x] >= 128;
            g.bits[size_t(y) * g.w + x] = on;
        }
    }
    return g;
}

// The 256 glyphs of a raster file for one character set, shared by every font realised from
// the file: from the glyph cache when the file is unchanged, else rendered from the file (opened
// and kept for the run) and stored for the next start. Null when the file cannot be opened.
const RasterGlyphSet *RasterGlyphs(const std::string &path, int index, bool oem) {
    static std::map<std::tuple<std::string, int, bool>, std::unique_ptr<RasterGlyphSet>> s_sets;
    auto key = std::make_tuple(path, index, oem);
    auto it = s_sets.find(key);
    if (it != s_sets.end()) return it->second.get();
    auto set = std::make_unique<RasterGlyphSet>();
    if (!LoadGlyphSet(path, index, oem, *set)) {
        FT_Face ft = SharedFace(path, index, true);
        if (!ft) {
            set.reset();
        } else {
            for (int b = 0; b < 256; ++b)
                (*set)[size_t(b)] =
                    RenderGlyph(ft, oem ? Cp437ToUnicode(uint8_t(b)) : Cp1252ToUnicode(uint8_t(b)));
            StoreGlyphSet(path, index, oem, *set);
        }
    }
    return s_sets.emplace(key, std::move(set)).first->second.get();
}

}  // namespace

const Glyph &FontInstance::GlyphOf(uint8_t b) {
    if (!glyphs) glyphs = std::make_unique<std::array<Glyph, 256>>();
    Glyph &g = (*glyphs)[b];
    if (g.loaded) return g;
    g.loaded = true;
    RasterGlyph raw;
    if (!rasterPath.empty()) {
        const RasterGlyphSet *set = RasterGlyphs(rasterPath, rasterIndex, oem);
        if (!set) return g;
        raw = (*set)[b];
    } else {
        if (!ft) return g;
        raw = RenderGlyph(ft, CodePoint(b));
    }
    g.index = raw.index;
    if (raw.broken) {
        g.broken = true;
        g.advance = aveWidth;
        return g;
    }
    g.advance = raw.advance;
    int w = raw.w, h = raw.h;
    int left = raw.left, top = ascent - raw.bitmapTop;
    std::vector<uint8_t> bits = std::move(raw.bits);
    if (synthItalic && h > 0) {
        // Lean rows above the baseline to the right, a pixel for every four rows.
        int extra = (ascent + 3) / 4;
        std::vector<uint8_t> out(size_t(w + extra) * h, 0);
        for (int y = 0; y < h; ++y) {
            int shift = std::max(0, (ascent - (top + y)) / 4);
            for (int x = 0; x < w; ++x)
                if (bits[size_t(y) * w + x])
                    out[size_t(y) * (w + extra) + x + std::min(shift, extra)] = 1;
        }
        bits.swap(out);
        w += extra;
    }
    if (synthBold && w > 0) {
        // Emboldened by drawing each glyph again one pixel to the right.
        std::vector<uint8_t> out(size_t(w + 1) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (bits[size_t(y) * w + x]) {
                    out[size_t(y) * (w + 1) + x] = 1;
                    out[size_t(y) * (w + 1) + x + 1] = 1;
                }
        bits.swap(out);
        w += 1;
    }
    if (synthBold) g.advance += 1;
    g.left = left;
    g.top = top;
    g.w = w;
    g.h = h;
    g.bits.swap(bits);
    return g;
}

namespace {

Face *FallbackFace(const LOGFONT &lf) {
    int family = lf.lfPitchAndFamily & 0xF0;
    int pitch = lf.lfPitchAndFamily & 0x03;
    if (lf.lfCharSet == OEM_CHARSET) return FindFace("Terminal");
    if (family == FF_MODERN || pitch == FIXED_PITCH) return FindFace("Courier");
    if (family == FF_ROMAN) return FindFace("Tms Rmn");
    if (family == FF_SWISS) return FindFace("Helv");
    return FindFace("System");
}

const FaceFile *PickStyle(const std::vector<const FaceFile *> &files, int weight, bool italic) {
    const FaceFile *best = nullptr;
    int bestScore = INT_MAX;
    for (const FaceFile *f : files) {
        int score = std::abs(f->weight - weight) + (f->italic != italic ? 1000 : 0);
        // Never thin a requested bold down to a regular file when a bold exists.
        if (score < bestScore) {
            bestScore = score;
            best = f;
        }
    }
    return best;
}

void FinishMetrics(FontInstance &fi) {
    int maxw = 0, total = 0, n = 0;
    int first = -1;
    bool fixed = true;
    for (int b = 32; b < 256; ++b) {
        int a = fi.Advance(uint8_t(b));
        if (a <= 0) continue;
        if (first < 0) first = a;
        if (a != first) fixed = false;
        maxw = std::max(maxw, a);
        total += a;
        ++n;
    }
    fi.maxWidth = maxw;
    fi.fixedPitch = fixed;
    if (fi.aveWidth <= 0) fi.aveWidth = fixed ? first : fi.Advance('x');
    if (fi.aveWidth <= 0 && n) fi.aveWidth = total / n;
}

// The widths come from the face cache when the file is unchanged: measuring them loads every
// glyph of the font, and most fonts a start realises (every face, for the font lists) never
// draw. Glyphs then load when first drawn.
void FinishMetricsCached(FontInstance &fi, const FaceFile &file) {
    FontWidths w;
    if (CachedWidths(file.path, file.faceIndex, fi.pixelSize, fi.synthBold, fi.synthItalic, w)) {
        fi.maxWidth = w.maxWidth;
        fi.aveWidth = w.aveWidth;
        fi.fixedPitch = w.fixedPitch;
        return;
    }
    FinishMetrics(fi);
    // A glyph that failed to load takes the average width, which is not final yet here.
    for (int b = 32; b < 256; ++b)
        if (fi.glyphs && (*fi.glyphs)[size_t(b)].broken) return;
    StoreWidths(file.path, file.faceIndex, fi.pixelSize, fi.synthBold, fi.synthItalic,
                {fi.maxWidth, fi.aveWidth, fi.fixedPitch});
    SaveFaceCache();
}

}  // namespace

std::shared_ptr<FontInstance> RealiseLogFont(const LOGFONT &lf, int dpi) {
    std::string name = FaceNameOf(lf);
    Face *face = name.empty() ? nullptr : FindFace(name);
    if (!face) face = FallbackFace(lf);
    if (!face && !Faces().empty()) face = &Faces()[0];
    auto fi = std::make_shared<FontInstance>();
    if (!face) return fi;
    bool printer = dpi != 96;
    bool oem = face->charset == OEM_CHARSET;
    BYTE charset = face->charset;
    if (printer && face->raster) {
        // Printers draw raster faces with their scalable stand-ins.
        Face *sub = FindFace(face->printerFace);
        if (sub) face = sub;
    }
    ProbeFace(*face);
    int weight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
    bool italic = lf.lfItalic != 0;
    std::vector<const FaceFile *> usable;
    for (const FaceFile &f : face->files)
        if (f.usable) usable.push_back(&f);
    fi->familyBits = BYTE(face->pitchFamily & 0xF0);
    fi->faceName = face->name;
    fi->oem = oem;
    fi->charset = charset;
    fi->underline = lf.lfUnderline != 0;
    fi->strikeOut = lf.lfStrikeOut != 0;
    if (usable.empty()) return fi;
    fi->raster = face->raster;
    const FaceFile *chosen = nullptr;
    if (face->raster) {
        // Sizes: the largest not taller than asked, else the smallest.
        bool byChar = lf.lfHeight < 0;
        int want = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
        if (want == 0) {
            byChar = false;
            want = face->name == "Terminal" || face->name == "System" ? 16 : 16;
        }
        auto metric = [&](const FaceFile *f) { return byChar ? f->charHeight : f->cellHeight; };
        int bestBelow = -1, smallest = INT_MAX;
        for (const FaceFile *f : usable) {
            int m = metric(f);
            if (m <= want) bestBelow = std::max(bestBelow, m);
            smallest = std::min(smallest, m);
        }
        int size = bestBelow >= 0 ? bestBelow : smallest;
        std::vector<const FaceFile *> atSize;
        for (const FaceFile *f : usable)
            if (metric(f) == size) atSize.push_back(f);
        chosen = PickStyle(atSize, weight, italic);
        // The file's measured sizes give the metrics: the file itself (inflated whole) is read
        // only when a glyph is needed.
        fi->rasterPath = chosen->path;
        fi->rasterIndex = chosen->faceIndex;
        fi->ownsFt = false;
        fi->ascent = chosen->ascent;
        fi->descent = chosen->cellHeight - chosen->ascent;
        fi->height = chosen->cellHeight;
        fi->intLeading = std::max(0, chosen->cellHeight - chosen->charHeight);
        fi->extLeading = 0;
        fi->pixelSize = chosen->charHeight;
    } else {
        chosen = PickStyle(usable, weight, italic);
        FT_Face f = nullptr;
        if (FT_New_Face(FreeTypeLib(), chosen->path.c_str(), chosen->faceIndex, &f) != 0) return fi;
        fi->ft = f;
        fi->ownsFt = true;
        TT_OS2 *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        double upem = f->units_per_EM ? f->units_per_EM : 2048;
        double winAsc = os2 ? os2->usWinAscent : f->ascender;
        double winDesc = os2 ? os2->usWinDescent : -f->descender;
        int em;
        if (lf.lfHeight < 0)
            em = -lf.lfHeight;
        else if (lf.lfHeight > 0)
            em = int(std::lround(lf.lfHeight * upem / (winAsc + winDesc)));
        else
            em = 10 * dpi / 72 + 1;  // about 10 points
        em = std::clamp(em, 1, 2000);
        FT_Set_Pixel_Sizes(f, 0, FT_UInt(em));
        fi->pixelSize = em;
        fi->ascent = int(std::lround(winAsc * em / upem));
        fi->descent = int(std::lround(winDesc * em / upem));
        fi->height = fi->ascent + fi->descent;
        fi->intLeading = std::max(0, fi->height - em);
        double lineGap = f->height - (f->ascender - f->descender);
        fi->extLeading = std::max(0, int(std::lround(lineGap * em / upem)));
        if (os2 && os2->xAvgCharWidth > 0)
            fi->aveWidth = int(std::lround(os2->xAvgCharWidth * em / upem));
    }
    fi->weight = chosen->weight;
    fi->italic = chosen->italic;
    if (weight > 600 && chosen->weight <= 600) {
        fi->synthBold = true;
        fi->weight = FW_BOLD;
        fi->overhang = 1;
    }
    if (italic && !chosen->italic) {
        fi->synthItalic = true;
        fi->italic = true;
    }
    // A printer font shares its FreeType face with cairo, which sizes it for its own drawing:
    // its glyphs are all loaded now, while the face has the font's size.
    if (printer)
        FinishMetrics(*fi);
    else
        FinishMetricsCached(*fi, *chosen);
    fi->pitchFamily =
        BYTE((face->pitchFamily & 0xF0) | (fi->fixedPitch ? FIXED_PITCH : VARIABLE_PITCH));
    if (printer && fi->ft && FT_IS_SCALABLE(fi->ft)) {
        fi->cairoFace = cairo_ft_font_face_create_for_ft_face(fi->ft, 0);
        static cairo_user_data_key_t key;
        cairo_font_face_set_user_data(fi->cairoFace, &key, fi->ft,
                                      [](void *p) { FT_Done_Face(static_cast<FT_Face>(p)); });
        fi->ownsFt = false;
    }
    return fi;
}

void FillTextMetric(const FontInstance &fi, TEXTMETRIC &tm) {
    std::memset(&tm, 0, sizeof tm);
    tm.tmHeight = fi.height;
    tm.tmAscent = fi.ascent;
    tm.tmDescent = fi.descent;
    tm.tmInternalLeading = fi.intLeading;
    tm.tmExternalLeading = fi.extLeading;
    tm.tmAveCharWidth = fi.aveWidth;
    tm.tmMaxCharWidth = fi.maxWidth;
    tm.tmWeight = fi.weight;
    tm.tmItalic = fi.italic;
    tm.tmUnderlined = fi.underline;
    tm.tmStruckOut = fi.strikeOut;
    tm.tmFirstChar = fi.oem ? 1 : 32;
    tm.tmLastChar = 255;
    tm.tmDefaultChar = fi.oem ? 0xDB - 1 : 0x80;
    tm.tmBreakChar = 32;
    // The pitch bit keeps its historic sense: bit 0 SET means a variable-pitch font.
    BYTE pf = fi.familyBits;
    if (!fi.fixedPitch) pf |= 0x01;
    if (!fi.raster) pf |= 0x02 | 0x04;  // vector, TrueType
    tm.tmPitchAndFamily = pf;
    tm.tmCharSet = fi.charset;
    tm.tmOverhang = fi.overhang;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
}

std::shared_ptr<FontInstance> Realise(Font *f, bool printer) {
    auto &slot = printer ? f->printer : f->screen;
    if (!slot) {
        LOGFONT lf = f->lf;
        // Stock fonts on a printer keep their size in points, as a printer's own fonts do.
        if (printer && f->stock) lf.lfHeight = INT16(lf.lfHeight * 300 / 96);
        slot = RealiseLogFont(lf, printer ? 300 : 96);
    }
    return slot;
}

std::shared_ptr<FontInstance> DCFont(DC *dc) {
    Font *f = LookupAs<Font>(dc->st.font, Kind::Font);
    if (!f) f = LookupAs<Font>(Stock(SYSTEM_FONT), Kind::Font);
    return Realise(f, dc->type == DC::Type::Printer || dc->type == DC::Type::Info);
}

}  // namespace plat::gdi

using namespace plat::gdi;

HFONT CreateFontIndirect(const LOGFONT *lf) {
    if (!lf) return 0;
    auto f = std::make_unique<Font>();
    f->lf = *lf;
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return AddObject(std::move(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
    LOGFONT lf{};
    lf.lfHeight = INT16(std::clamp(height, -32768, 32767));
    lf.lfWidth = INT16(width);
    lf.lfEscapement = INT16(escapement);
    lf.lfOrientation = INT16(orientation);
    lf.lfWeight = INT16(weight);
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC *tm) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !tm) return FALSE;
    FillTextMetric(*DCFont(dc), *tm);
    return TRUE;
}

int GetTextFace(HDC hdc, int size, LPSTR out) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return 0;
    Font *f = LookupAs<Font>(dc->st.font, Kind::Font);
    // The face the font came out as (the printer's stand-in faces are not reported).
    auto fi = f ? Realise(f, false) : DCFont(dc);
    const std::string &n = fi->faceName;
    if (!out || size <= 0) return int(n.size());
    int len = std::min(int(n.size()), size - 1);
    std::memcpy(out, n.data(), size_t(len));
    out[len] = 0;
    return len;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int *widths) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !widths || first > last || last > 255) return FALSE;
    auto fi = DCFont(dc);
    for (UINT c = first; c <= last; ++c) widths[c - first] = fi->Advance(uint8_t(c));
    return TRUE;
}

namespace {

// What enumeration reported for a face at a size, kept until the face table changes: a start
// lists every face several times (once per font setting), and realising a scalable face opens
// its file each time.
struct Enumerated {
    LOGFONT lf;
    TEXTMETRIC tm;
};
using EnumKey = std::tuple<std::string, int, int, bool, int>;  // face, height, weight, italic, dpi
std::map<EnumKey, Enumerated> s_enumerated;

const Enumerated &EnumeratedFont(const Face &face, int height, int weight, bool italic, int dpi) {
    EnumKey key{face.name, height, weight, italic, dpi};
    auto it = s_enumerated.find(key);
    if (it != s_enumerated.end()) return it->second;
    Enumerated e{};
    e.lf.lfHeight = INT16(height);
    e.lf.lfWeight = INT16(weight);
    e.lf.lfItalic = italic;
    e.lf.lfCharSet = face.charset;
    e.lf.lfPitchAndFamily = face.pitchFamily;
    std::strncpy(e.lf.lfFaceName, face.name.c_str(), LF_FACESIZE - 1);
    auto fi = RealiseLogFont(e.lf, dpi);
    FillTextMetric(*fi, e.tm);
    e.lf.lfHeight = INT16(e.tm.tmHeight);
    e.lf.lfWidth = INT16(e.tm.tmAveCharWidth);
    return s_enumerated.emplace(key, e).first->second;
}

}  // namespace

int EnumFonts(HDC hdc, LPCSTR faceName, FONTENUMPROC proc, LPARAM data) {
    if (!proc) return 0;
    DC *dc = plat::gdi::GetDC(hdc);
    int dpi = dc && (dc->type == DC::Type::Printer || dc->type == DC::Type::Info) ? 300 : 96;
    int last = 1;
    auto report = [&](Face &face, int height, int weight, bool italic) {
        Enumerated e = EnumeratedFont(face, height, weight, italic, dpi);
        int type = face.raster ? RASTER_FONTTYPE : TRUETYPE_FONTTYPE;
        last = proc(&e.lf, &e.tm, type, data);
        return last != 0;
    };
    std::vector<Face> &faces = Faces();
    for (size_t i = 0; i < faces.size(); ++i) {
        Face &face = faces[i];
        if (faceName && *faceName && strcasecmp(face.name.c_str(), faceName) != 0) continue;
        ProbeFace(face);
        bool any = false;
        for (const FaceFile &f : face.files) any = any || f.usable;
        if (!any) continue;
        if (!faceName || !*faceName || !face.raster) {
            // One entry per face (a scalable face is listed once at a default size).
            const FaceFile *first = nullptr;
            for (const FaceFile &f : face.files)
                if (f.usable &&
                    (!first || (f.weight == FW_NORMAL && !f.italic && first->weight != FW_NORMAL)))
                    first = &f;
            int h = face.raster ? first->cellHeight : 0;
            if (!report(face, h, first->weight, first->italic)) return last;
            continue;
        }
        // A raster face: one entry per size (upright, the regular weight where there is one).
        std::vector<int> sizes;
        for (const FaceFile &f : face.files)
            if (f.usable && !f.italic) sizes.push_back(f.cellHeight);
        std::sort(sizes.begin(), sizes.end());
        sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
        for (int h : sizes) {
            int weight = FW_BOLD;
            for (const FaceFile &f : face.files)
                if (f.usable && !f.italic && f.cellHeight == h && f.weight == FW_NORMAL)
                    weight = FW_NORMAL;
            if (!report(face, h, weight, false)) return last;
        }
    }
    return last;
}

int AddFontResource(LPCSTR fileName) {
    if (!fileName || !*fileName) return 0;
    for (const Face &f : Faces())
        if (f.addedFrom == fileName) return 0;
    FT_Face probe = nullptr;
    if (FT_New_Face(FreeTypeLib(), fileName, -1, &probe) != 0) return 0;
    long count = probe->num_faces;
    FT_Done_Face(probe);
    int added = 0;
    s_enumerated.clear();
    for (long i = 0; i < count && i < 64; ++i) {
        FT_Face f = nullptr;
        if (FT_New_Face(FreeTypeLib(), fileName, FT_Long(i), &f) != 0) continue;
        std::string family = f->family_name ? f->family_name : "";
        bool scalable = FT_IS_SCALABLE(f);
        bool bold = (f->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        bool italic = (f->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        bool fixed = FT_IS_FIXED_WIDTH(f);
        bool oemish = false;
        for (int c = 0; c < f->num_charmaps; ++c)
            if (f->charmaps[c]->encoding == FT_ENCODING_NONE) oemish = true;
        FT_Done_Face(f);
        if (family.empty()) continue;
        Face *face = nullptr;
        for (Face &x : Faces())
            if (x.addedFrom == fileName && x.name == family) face = &x;
        if (!face) {
            Face nf;
            nf.name = family;
            nf.raster = !scalable;
            nf.charset = oemish ? OEM_CHARSET : ANSI_CHARSET;
            nf.pitchFamily = BYTE((fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS));
            nf.printerFace = fixed ? "Courier New" : "Arial";
            nf.addedFrom = fileName;
            Faces().push_back(nf);
            face = &Faces().back();
        }
        FaceFile ff;
        ff.path = fileName;
        ff.faceIndex = int(i);
        ff.weight = bold ? FW_BOLD : FW_NORMAL;
        ff.italic = italic;
        ff.probed = scalable;
        ff.usable = scalable;
        face->files.push_back(ff);
        ++added;
    }
    return added;
}

BOOL RemoveFontResource(LPCSTR fileName) {
    if (!fileName) return FALSE;
    auto &faces = Faces();
    size_t before = faces.size();
    s_enumerated.clear();
    // Fonts already realised keep their own reference to the file's FreeType face.
    faces.erase(std::remove_if(faces.begin(), faces.end(),
                               [&](const Face &f) { return f.addedFrom == fileName; }),
                faces.end());
    return faces.size() != before;
}
