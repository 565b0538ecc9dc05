// The quick byte check's scanning. memchr looks for the find string's least common byte (it
// runs many bytes a step), and only where that byte stands are the others compared.
#include "filesearch/byte_scan.h"

#include <cstdint>
#include <cstring>

namespace {

// Bytes of text from the most to the least common; a byte not listed counts as rarest.
constexpr char kByFrequency[] =
    " etaoinsrhldcumfpgwybvkxjqz\n\r\t0123456789.,-:=/ETAOINSRHLDCUMFPGWYBVKXJQZ";

size_t Commonness(unsigned char c) {
    const char *at = c ? strchr(kByFrequency, c) : nullptr;
    return at ? sizeof kByFrequency - (size_t)(at - kByFrequency) : 0;
}

bool IsLetter(unsigned char c) { return (unsigned char)((c | 0x20) - 'a') < 26; }

unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? (unsigned char)(c + 32) : c; }

bool EqualFolded(const unsigned char *p, const unsigned char *lower, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (Lower(p[i]) != lower[i]) return false;
    return true;
}

}  // namespace

// Eight bytes at a time: for each byte below 0x80, adding 0x80 - 'A' sets its top bit when it
// is 'A' or above and adding 0x80 - 'Z' - 1 when it is above 'Z'; the letters are those with
// the first and not the second, and 0x80 >> 2 is the 0x20 that lower-cases them.
void FoldAsciiCase(unsigned char *p, size_t n) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kTops = 0x8080808080808080ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x;
        memcpy(&x, p + i, 8);
        uint64_t low = x & ~kTops;
        uint64_t atLeastA = low + (0x80 - 'A') * kOnes;
        uint64_t aboveZ = low + (0x80 - 'Z' - 1) * kOnes;
        x |= ((atLeastA & ~aboveZ & ~x) & kTops) >> 2;
        memcpy(p + i, &x, 8);
    }
    for (; i < n; ++i) p[i] = Lower(p[i]);
}

bool PrepareNeedle(ByteNeedle *needle, const char *text, bool fold) {
    size_t n = text ? strlen(text) : 0;
    if (n == 0 || n > sizeof needle->bytes) return false;
    memcpy(needle->bytes, text, n);
    if (fold) FoldAsciiCase(needle->bytes, n);
    needle->length = n;
    needle->fold = fold;
    needle->rare = 0;
    for (size_t i = 1; i < n; ++i)
        if (Commonness(needle->bytes[i]) < Commonness(needle->bytes[needle->rare]))
            needle->rare = i;
    return true;
}

bool ContainsNeedle(const ByteNeedle &needle, unsigned char *p, size_t n) {
    const size_t len = needle.length, rare = needle.rare;
    if (len == 0 || n < len) return false;
    const bool inPlace = needle.fold && !IsLetter(needle.bytes[rare]);
    if (needle.fold && !inPlace) FoldAsciiCase(p, n);
    const unsigned char key = needle.bytes[rare];
    // The rare byte can stand from rare to n - len + rare.
    const unsigned char *at = p + rare, *end = p + (n - len + rare) + 1;
    while (at < end) {
        at = (const unsigned char *)memchr(at, key, (size_t)(end - at));
        if (!at) return false;
        const unsigned char *start = at - rare;
        if (inPlace ? EqualFolded(start, needle.bytes, len) : !memcmp(start, needle.bytes, len))
            return true;
        ++at;
    }
    return false;
}
