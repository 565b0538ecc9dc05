// The glyphs of the bitmap font files a start draws with, as rendered for the 256 bytes of a
// character set, kept in the user's cache folder (quen/glyphs, beside the face cache) so a
// later start neither opens nor parses the font file: parsing a bitmap font reads every glyph
// it holds, thousands for a font that covers much of Unicode. A set is named after its file's
// path, size and modification time (see inflated_fonts.h), so a changed file renders anew.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::gdi {

// A glyph as the font file gives it, before any synthesised bold or slant.
struct RasterGlyph {
    int advance = 0;
    int left = 0;       // bitmap offset from the pen position
    int bitmapTop = 0;  // rows of the bitmap above the baseline
    int w = 0, h = 0;
    unsigned index = 0;         // glyph index in the face
    bool broken = false;        // the face could not load it
    std::vector<uint8_t> bits;  // w * h, 1 = ink
};
using RasterGlyphSet = std::array<RasterGlyph, 256>;

// The stored set of the font file (its face index, OEM or ANSI bytes); false when none is
// stored for the file as it is now, or what is stored does not read back whole.
bool LoadGlyphSet(const std::string &path, int faceIndex, bool oem, RasterGlyphSet &out);
// Stores the set (nothing without a cache folder).
void StoreGlyphSet(const std::string &path, int faceIndex, bool oem, const RasterGlyphSet &set);

}  // namespace plat::gdi
