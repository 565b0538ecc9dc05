// Readers for the Windows image file formats: .bmp (1, 4, 8, 24 and 32 bits, uncompressed or
// RLE4/RLE8) and .ico/.cur (AND/XOR images, several per file). Every read is bounds-checked;
// malformed files give false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::gdi {

struct DecodedImage {
    int width = 0, height = 0;
    int bitsPixel = 0;             // of the file's colour data
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

struct DecodedIcon {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;         // cursors
    std::vector<uint8_t> andMask;   // 1 = transparent
    std::vector<uint32_t> xorBits;  // 0x00RRGGBB
};

bool ReadBmpFile(const uint8_t *data, size_t size, DecodedImage &out);
// A device-independent bitmap without the file header (as icons hold them); heightDiv 2 for
// icon images, whose header height counts the XOR and AND halves.
bool ReadDib(const uint8_t *data, size_t size, DecodedImage &out, std::vector<uint8_t> *andMask,
             bool iconImage);
// Picks the image nearest to wantW x wantH (32 x 32 for icons), preferring more colours.
bool ReadIconFile(const uint8_t *data, size_t size, bool cursor, int wantW, int wantH,
                  DecodedIcon &out);

}  // namespace plat::gdi
