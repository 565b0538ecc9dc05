// Code page 437 and Windows-1252 from Unicode, and the UTF-8 decoder of the UTF-8 text mode.
#include "viewer/code_pages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Bytes 0x80 to 0xFF of code page 437.
constexpr uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Bytes 0x80 to 0x9F of Windows-1252 (0 where the code page leaves a byte unused); 0xA0 to
// 0xFF are the same numbers in Unicode.
constexpr uint16_t kCp1252Row8And9[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

using Reverse = std::array<std::pair<uint16_t, BYTE>, 128>;

// A table's characters sorted, for a binary search.
Reverse Sorted(bool oem) {
    Reverse r{};
    for (int i = 0; i < 128; ++i) {
        uint16_t cp = oem ? kCp437High[i] : i < 32 ? kCp1252Row8And9[i] : (uint16_t)(0x80 + i);
        r[i] = {cp, (BYTE)(0x80 + i)};
    }
    std::sort(r.begin(), r.end());
    return r;
}

}  // namespace

BYTE UnicodeToCodePage(uint32_t cp, bool oem) {
    if (cp < 0x80) return (BYTE)cp;
    static const Reverse s_oem = Sorted(true), s_ansi = Sorted(false);
    const Reverse &r = oem ? s_oem : s_ansi;
    if (cp > 0xFFFF) return 0;
    auto it = std::lower_bound(r.begin(), r.end(), std::make_pair((uint16_t)cp, (BYTE)0));
    return it != r.end() && it->first == cp ? it->second : 0;
}

// A small black square in code page 437, the inverted question mark in Windows-1252: both
// stand out from the file's own characters.
BYTE ReplacementGlyph(bool oem) { return oem ? 0xFE : 0xBF; }

namespace {

// The continuation bytes a lead byte announces; -1 for a byte that cannot start a character.
int ContinuationBytes(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return 1;
    if (c >= 0xE0 && c <= 0xEF) return 2;
    if (c >= 0xF0 && c <= 0xF4) return 3;
    return -1;
}

}  // namespace

uint32_t NextUtf8(const unsigned char *&p, const unsigned char *end) {
    unsigned char c = *p;
    if (c < 0x80) {
        ++p;
        return c;
    }
    int more = ContinuationBytes(c);
    uint32_t cp = more == 1 ? c & 0x1F : more == 2 ? c & 0x0F : c & 0x07;
    if (more < 0 || end - p <= more) {
        ++p;
        return kBadUtf8;
    }
    for (int i = 1; i <= more; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return kBadUtf8;
        }
        cp = cp << 6 | (p[i] & 0x3F);
    }
    bool overlong = (more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        ++p;
        return kBadUtf8;
    }
    p += more + 1;
    return cp;
}

bool IsUtf8(const unsigned char *p, size_t n) {
    const unsigned char *end = p + n;
    while (p < end) {
        const unsigned char *at = p;
        if (NextUtf8(p, end) != kBadUtf8) continue;
        // A lead byte whose sequence the end cuts short, its continuation bytes all there.
        unsigned char c = *at;
        int more = ContinuationBytes(c);
        if (more < 0 || end - at > more) return false;
        for (const unsigned char *q = at + 1; q < end; ++q)
            if ((*q & 0xC0) != 0x80) return false;
        return true;
    }
    return true;
}

std::string Utf8ToCodePage(const std::string &utf8, bool oem) {
    std::string out;
    out.reserve(utf8.size());
    const unsigned char *p = (const unsigned char *)utf8.data(), *end = p + utf8.size();
    while (p < end) {
        uint32_t cp = NextUtf8(p, end);
        BYTE b = cp == kBadUtf8 ? 0 : UnicodeToCodePage(cp, oem);
        out += b ? (char)b : '?';
    }
    return out;
}
