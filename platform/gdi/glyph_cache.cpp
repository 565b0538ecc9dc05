// The rendered glyph sets of bitmap font files in the user's cache folder. A set file is a
// header line and, for each of the 256 bytes, seven 32-bit numbers (advance, left, bitmap top,
// width, height, glyph index, broken) followed by width x height bytes of 0 or 1. It is written
// and read by the same machine, in its byte order; a file that does not read back exactly is
// ignored (and written again).
#include "platform/gdi/glyph_cache.h"

#include <cstdio>
#include <cstring>

#include "platform/gdi/inflated_fonts.h"

namespace plat::gdi {

namespace {

const char kHeader[] = "quen-glyphs 1\n";
constexpr int kMostSide = 512;  // no bitmap font glyph comes near it

std::string SetName(const std::string &path, int faceIndex, bool oem) {
    std::string stamp = FontFileStamp(path);
    if (stamp.empty()) return stamp;
    return stamp + "-" + std::to_string(faceIndex) + (oem ? "-oem" : "-ansi") + ".glyphs";
}

void PutInt(std::vector<unsigned char> &out, int32_t v) {
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

}  // namespace

bool LoadGlyphSet(const std::string &path, int faceIndex, bool oem, RasterGlyphSet &out) {
    std::string folder = FontCacheFolder("glyphs"), name = SetName(path, faceIndex, oem);
    if (folder.empty() || name.empty()) return false;
    FILE *f = std::fopen((folder + "/" + name).c_str(), "rb");
    if (!f) return false;
    std::vector<unsigned char> data;
    unsigned char buf[16384];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    bool readOk = !std::ferror(f);
    std::fclose(f);
    const size_t headerSize = sizeof kHeader - 1;
    if (!readOk || data.size() < headerSize || std::memcmp(data.data(), kHeader, headerSize) != 0)
        return false;
    size_t at = headerSize;
    RasterGlyphSet set;
    for (RasterGlyph &g : set) {
        int32_t v[7];
        if (data.size() - at < sizeof v) return false;
        std::memcpy(v, data.data() + at, sizeof v);
        at += sizeof v;
        if (v[3] < 0 || v[4] < 0 || v[3] > kMostSide || v[4] > kMostSide || v[6] < 0 || v[6] > 1)
            return false;
        g.advance = v[0];
        g.left = v[1];
        g.bitmapTop = v[2];
        g.w = v[3];
        g.h = v[4];
        g.index = (unsigned)v[5];
        g.broken = v[6] != 0;
        size_t bytes = size_t(g.w) * size_t(g.h);
        if (data.size() - at < bytes) return false;
        g.bits.assign(data.begin() + long(at), data.begin() + long(at + bytes));
        at += bytes;
    }
    if (at != data.size()) return false;
    out = std::move(set);
    return true;
}

void StoreGlyphSet(const std::string &path, int faceIndex, bool oem, const RasterGlyphSet &set) {
    std::string folder = FontCacheFolder("glyphs"), name = SetName(path, faceIndex, oem);
    if (folder.empty() || name.empty()) return;
    std::vector<unsigned char> data(kHeader, kHeader + sizeof kHeader - 1);
    for (const RasterGlyph &g : set) {
        for (int32_t v :
             {g.advance, g.left, g.bitmapTop, g.w, g.h, (int32_t)g.index, (int32_t)g.broken})
            PutInt(data, v);
        data.insert(data.end(), g.bits.begin(), g.bits.end());
    }
    StoreFontCacheFile(folder, name, path, data.data(), data.size());
}

}  // namespace plat::gdi
