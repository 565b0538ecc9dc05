// The .bmp, .ico and .cur readers over arbitrary bytes; a decoded image's pixel and mask
// vectors must fit its stated size.
#include <cstdlib>
#include <vector>

#include "platform/gdi/image_readers.h"

using namespace plat::gdi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the wanted icon size, the rest is the file.
    int want = 8 + (data[0] & 63);
    const uint8_t *file = data + 1;
    size_t n = size - 1;
    // Copies of exactly the file's size, so reads past the end are caught.
    std::vector<uint8_t> copy(file, file + n);
    const uint8_t *p = copy.empty() ? nullptr : copy.data();

    DecodedImage img;
    if (ReadBmpFile(p, n, img)) {
        if (img.width <= 0 || img.height <= 0) std::abort();
        if (img.pixels.size() != (size_t)img.width * (size_t)img.height) std::abort();
    }
    for (bool iconImage : {false, true}) {
        DecodedImage dib;
        std::vector<uint8_t> mask;
        if (ReadDib(p, n, dib, iconImage ? &mask : nullptr, iconImage)) {
            if (dib.width <= 0 || dib.height <= 0) std::abort();
            if (dib.pixels.size() != (size_t)dib.width * (size_t)dib.height) std::abort();
        }
    }
    for (bool cursor : {false, true}) {
        DecodedIcon icon;
        if (ReadIconFile(p, n, cursor, want, want, icon)) {
            if (icon.width <= 0 || icon.height <= 0) std::abort();
            size_t px = (size_t)icon.width * (size_t)icon.height;
            if (icon.xorBits.size() != px) std::abort();
            if (!icon.andMask.empty() && icon.andMask.size() != px) std::abort();
        }
    }
    return 0;
}
