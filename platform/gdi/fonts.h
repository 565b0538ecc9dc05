// Fonts: the face table, realised fonts (a face at a pixel size with its glyph cache and
// metrics) and the matching of logical fonts to faces.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cairo.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "windows.h"

namespace plat::gdi {

// One font file of a face: a raster size, or a scalable style.
struct FaceFile {
    std::string path;
    int faceIndex = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    // Raster files, measured when the face is first used:
    int cellHeight = 0;  // ascent + descent
    int charHeight = 0;  // the pixel size the font was designed at
    int ascent = 0;
    bool probed = false;
    bool usable = false;
};

struct Face {
    std::string name;
    bool raster = true;
    BYTE charset = ANSI_CHARSET;
    BYTE pitchFamily = VARIABLE_PITCH | FF_SWISS;
    std::vector<FaceFile> files;
    std::string printerFace;  // scalable face printers use for a raster face
    std::string addedFrom;    // AddFontResource file, empty for built-in faces
};

// The face table (face_table.cpp), extended at run time by AddFontResource.
std::vector<Face> &Faces();
Face *FindFace(const std::string &name);
void ProbeFace(Face &face);  // measures raster files once

struct Glyph {
    bool loaded = false;
    int advance = 0;
    int left = 0, top = 0;  // offset of the bitmap from the cell's top-left corner
    int w = 0, h = 0;
    std::vector<uint8_t> bits;  // w * h, 1 = ink
    unsigned index = 0;         // glyph index in the face
    bool broken = false;        // the face could not load it (drawn as an empty cell)
};

struct FontInstance {
    ~FontInstance();
    BYTE familyBits = 0;  // FF_* of the face
    std::string faceName;
    bool raster = true;
    bool oem = false;
    FT_Face ft = nullptr;
    bool ownsFt = false;
    // A raster font opens its (shared) file when it first needs a glyph.
    std::string rasterPath;
    int rasterIndex = 0;
    int pixelSize = 0;  // scalable: the em size in device pixels
    int height = 0, ascent = 0, descent = 0, intLeading = 0, extLeading = 0;
    int aveWidth = 0, maxWidth = 0, weight = FW_NORMAL, overhang = 0;
    bool italic = false, underline = false, strikeOut = false;
    bool synthBold = false, synthItalic = false;
    bool fixedPitch = false;
    BYTE charset = ANSI_CHARSET, pitchFamily = 0;
    // Made when the first glyph is asked for: most fonts a start realises (every face, for the
    // font lists) take their widths from the face cache and never draw.
    std::unique_ptr<std::array<Glyph, 256>> glyphs;
    cairo_font_face_t *cairoFace = nullptr;

    uint32_t CodePoint(uint8_t b) const;
    const Glyph &GlyphOf(uint8_t b);
    int Advance(uint8_t b) { return GlyphOf(b).advance; }
};

std::shared_ptr<FontInstance> RealiseLogFont(const LOGFONT &lf, int dpi);
void FillTextMetric(const FontInstance &fi, TEXTMETRIC &tm);
FT_Library FreeTypeLib();

}  // namespace plat::gdi
