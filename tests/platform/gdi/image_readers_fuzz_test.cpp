// Image files the fuzzer found: headers with extreme sizes are refused, never mis-read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/image_readers.h"

namespace {

// A 40-byte DIB header of the given width, height and bit count, plus a 16-colour palette
// and a few bytes of pixels.
std::vector<uint8_t> Dib(int32_t w, int32_t h, uint16_t bpp) {
    std::vector<uint8_t> d(40 + 64 + 16, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&d[at], &v, 4); };
    put32(0, 40);
    put32(4, (uint32_t)w);
    put32(8, (uint32_t)h);
    d[12] = 1;
    std::memcpy(&d[14], &bpp, 2);
    return d;
}

TEST(ImageInput, HeightsWithoutAPositiveValueAreRefused) {
    for (int32_t h : {INT32_MIN, 0, INT32_MIN + 1}) {
        for (bool icon : {false, true}) {
            auto d = Dib(4, h, 4);
            plat::gdi::DecodedImage img;
            std::vector<uint8_t> mask;
            EXPECT_FALSE(plat::gdi::ReadDib(d.data(), d.size(), img, icon ? &mask : nullptr, icon))
                << h << " icon " << icon;
        }
    }
    // A small top-down image still reads.
    auto d = Dib(4, -2, 4);
    plat::gdi::DecodedImage img;
    ASSERT_TRUE(plat::gdi::ReadDib(d.data(), d.size(), img, nullptr, false));
    EXPECT_EQ(img.width, 4);
    EXPECT_EQ(img.height, 2);
}

}  // namespace
