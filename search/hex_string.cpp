// Conversion of typed hexadecimal text into bytes (see hex_string.h).
#include "search/hex_string.h"

#include <cstring>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool IsHexFindText(const char *text) {
    for (const char *p = text; *p; ++p)
        if (!std::strchr(" 0123456789aAbBcCdDeEfFxX", *p)) return false;
    return true;
}

int ConvertHexText(const char *text, char *bytes, int maxBytes, int *truncated) {
    *truncated = 0;
    int n = 0;
    const char *p = text;
    while (*p == ' ') ++p;
    while (*p && n < maxBytes) {
        // One number as %x reads it: an optional 0x, then hexadecimal digits.
        const char *q = p;
        if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X') && HexDigit(q[2]) >= 0) q += 2;
        if (HexDigit(*q) < 0) break;
        unsigned long value = 0;
        bool big = false;
        for (; HexDigit(*q) >= 0; ++q) {
            value = value * 16 + (unsigned long)HexDigit(*q);
            if (value > 0xFFFFFF) big = true, value &= 0xFFFF;
        }
        if (big || value > 0xFF) ++*truncated;
        bytes[n++] = (char)(value & 0xFF);
        // The next number starts after the next space and any further spaces.
        const char *space = std::strchr(q, ' ');
        if (!space) break;
        p = space;
        while (*p == ' ') ++p;
    }
    return n;
}
