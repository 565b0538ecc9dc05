// The range search: one string over a byte range with a first-byte scan, the Not search over
// line segments, and the boolean layer that combines two strings.
#include "search/search_engine.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUEN_SCAN_AVX2 1
#endif

#include "search/matcher.h"

TextSearchState g_search;
int (*g_searchMessageBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT type) = nullptr;

int SearchMessage(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (g_searchMessageBox) return g_searchMessageBox(owner, text, caption, type);
    return MessageBox(owner, text, caption, type);
}

namespace {

// A-Z to a-z; every other byte, 0x80-0xFF included, stays as it is.
struct FoldTable {
    unsigned char map[256];
    FoldTable() {
        for (int i = 0; i < 256; ++i) map[i] = (unsigned char)i;
        for (int c = 'A'; c <= 'Z'; ++c) map[c] = (unsigned char)(c - 'A' + 'a');
    }
};
const FoldTable kFold;

inline bool IsAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool EqualFolded(const char *a, const char *b, int n) {
    const unsigned char *x = (const unsigned char *)a, *y = (const unsigned char *)b;
    for (int i = 0; i < n; ++i)
        if (kFold.map[x[i]] != kFold.map[y[i]]) return false;
    return true;
}

inline const char *Scan(const char *from, const char *to, unsigned char c) {
    if (from >= to) return nullptr;
    return (const char *)memchr(from, c, (size_t)(to - from));
}

// Candidate positions in [from, to) that hold the first byte c (both cases of a letter when
// folding), in order. test(p) decides each; the first p it accepts is returned.
template <class Test>
const char *ScanCandidates(const char *from, const char *to, unsigned char c, bool fold,
                           Test test) {
    if (!fold || !IsAsciiLetter(c)) {
        for (const char *p = Scan(from, to, c); p; p = Scan(p + 1, to, c))
            if (test(p)) return p;
        return nullptr;
    }
    const unsigned char lower = c | 0x20, upper = c & ~0x20;
    const char *pl = Scan(from, to, lower);
    const char *pu = Scan(from, to, upper);
    // Once one case is no longer found, only the other is scanned for.
    while (pl || pu) {
        const char *p;
        if (pl && (!pu || pl < pu)) {
            p = pl;
            pl = Scan(p + 1, to, lower);
        } else {
            p = pu;
            pu = Scan(p + 1, to, upper);
        }
        if (test(p)) return p;
    }
    return nullptr;
}

// The first-byte scan refined by a second byte: positions p in [from, stop) where p[0] is a0
// or a1 and p[gap] is b0 or b1, 16 at a time. p[gap] may be read up to readEnd (exclusive).
// A text whose first byte is common (a letter in every line, and its other case) would
// otherwise stop the byte scan every few bytes; a string's last byte (gap = its length - 1)
// rarely repeats the coincidence of its first two.
#if defined(QUEN_SCAN_AVX2)
const bool s_hasAvx2 = __builtin_cpu_supports("avx2");

// The same 32 positions at a time, where the processor has AVX2. Returns the accepted
// position, or null with *resume where the caller goes on (fewer than 32 positions left).
template <class Test>
__attribute__((target("avx2"))) const char *ScanPairs32(const char *p, const char *stop,
                                                        const char *readEnd, int gap,
                                                        unsigned char a0, unsigned char a1,
                                                        unsigned char b0, unsigned char b1,
                                                        Test &test, const char **resume) {
    const __m256i va0 = _mm256_set1_epi8((char)a0), va1 = _mm256_set1_epi8((char)a1);
    const __m256i vb0 = _mm256_set1_epi8((char)b0), vb1 = _mm256_set1_epi8((char)b1);
    while (p + 32 <= stop && readEnd - p >= 32 + gap) {
        __m256i x = _mm256_loadu_si256((const __m256i *)p);
        __m256i y = _mm256_loadu_si256((const __m256i *)(p + gap));
        __m256i first = _mm256_or_si256(_mm256_cmpeq_epi8(x, va0), _mm256_cmpeq_epi8(x, va1));
        __m256i second = _mm256_or_si256(_mm256_cmpeq_epi8(y, vb0), _mm256_cmpeq_epi8(y, vb1));
        unsigned mask = (unsigned)_mm256_movemask_epi8(_mm256_and_si256(first, second));
        while (mask) {
            int bit = __builtin_ctz(mask);
            if (test(p + bit)) return p + bit;
            mask &= mask - 1;
        }
        p += 32;
    }
    *resume = p;
    return nullptr;
}
#endif

template <class Test>
const char *ScanPairs(const char *from, const char *stop, const char *readEnd, int gap,
                      unsigned char a0, unsigned char a1, unsigned char b0, unsigned char b1,
                      Test test) {
    const char *p = from;
#if defined(QUEN_SCAN_AVX2)
    if (s_hasAvx2) {
        if (const char *hit = ScanPairs32(p, stop, readEnd, gap, a0, a1, b0, b1, test, &p))
            return hit;
    }
#endif
#if defined(__SSE2__)
    const __m128i va0 = _mm_set1_epi8((char)a0), va1 = _mm_set1_epi8((char)a1);
    const __m128i vb0 = _mm_set1_epi8((char)b0), vb1 = _mm_set1_epi8((char)b1);
    while (p + 16 <= stop && readEnd - p >= 16 + gap) {
        __m128i x = _mm_loadu_si128((const __m128i *)p);
        __m128i y = _mm_loadu_si128((const __m128i *)(p + gap));
        __m128i first = _mm_or_si128(_mm_cmpeq_epi8(x, va0), _mm_cmpeq_epi8(x, va1));
        __m128i second = _mm_or_si128(_mm_cmpeq_epi8(y, vb0), _mm_cmpeq_epi8(y, vb1));
        unsigned mask = (unsigned)_mm_movemask_epi8(_mm_and_si128(first, second));
        while (mask) {
            int bit = __builtin_ctz(mask);
            if (test(p + bit)) return p + bit;
            mask &= mask - 1;
        }
        p += 16;
    }
#endif
    for (; p < stop && readEnd - p > gap; ++p) {
        unsigned char c0 = (unsigned char)p[0], c1 = (unsigned char)p[gap];
        if ((c0 == a0 || c0 == a1) && (c1 == b0 || c1 == b1) && test(p)) return p;
    }
    return nullptr;
}

// Both cases of c when folding and c is a letter, else c twice.
inline void Cases(unsigned char c, bool fold, unsigned char *x, unsigned char *y) {
    *x = *y = c;
    if (fold && IsAsciiLetter(c)) {
        *x = c | 0x20;
        *y = c & ~0x20;
    }
}

const char *FindPlain(const char *start, int length, const char *string, int n) {
    if (n <= 0 || length < n) return nullptr;
    const char *stop = start + (length - n) + 1;  // one past the last possible start
    const bool fold = g_findPattern.ignoreCase;
    const unsigned char c = (unsigned char)string[0];
    const char *rest = string + 1;
    const int restLen = n - 1;
    if (n >= 2) {
        // The first and the last byte; the bytes between are compared at each candidate.
        const int gap = n - 1;
        unsigned char a0, a1, b0, b1;
        Cases(c, fold, &a0, &a1);
        Cases((unsigned char)string[gap], fold, &b0, &b1);
        const char *readEnd = start + length;
        const int middle = n - 2;
        if (fold)
            return ScanPairs(start, stop, readEnd, gap, a0, a1, b0, b1,
                             [&](const char *p) { return EqualFolded(p + 1, rest, middle); });
        return ScanPairs(start, stop, readEnd, gap, a0, a1, b0, b1,
                         [&](const char *p) { return memcmp(p + 1, rest, (size_t)middle) == 0; });
    }
    if (fold)
        return ScanCandidates(start, stop, c, true,
                              [&](const char *p) { return EqualFolded(p + 1, rest, restLen); });
    return ScanCandidates(start, stop, c, false,
                          [&](const char *p) { return memcmp(p + 1, rest, (size_t)restLen) == 0; });
}

// Pattern characters that can match more than themselves (or nothing) at the first place.
bool StartsWithWildcard(const char *pattern) {
    return pattern[0] == 0 || strchr("!*+-?[]\\", pattern[0]) != nullptr;
}

// How many characters at the pattern's start match only themselves: none of "*?[\\+" and
// not followed by a '+'. The first is known to be plain (see StartsWithWildcard).
int PlainPrefixLength(const char *pattern) {
    int n = 0;
    while (n < kSearchSpan && pattern[n] && !strchr("*?[\\+", pattern[n]) && pattern[n + 1] != '+')
        ++n;
    return n;
}

const char *FindPatternIn(const char *start, int length, const char *pattern, int *matchLength) {
    if (length <= 0) return nullptr;
    const char *end = start + length;
    auto test = [&](const char *cur) {
        const char *matchEnd = cur;
        int r = MatchHere(pattern, cur, &matchEnd, (int)(end - cur) + 1);
        if (r != MatchAtEnd && r != MatchMore) return false;
        int len = (int)(matchEnd - cur);
        // A match that runs to the end of a text line leaves out the line's carriage return.
        if (g_search.textKind != SearchRawRows && *matchEnd == 0 && len > 0 && matchEnd[-1] == '\r')
            --len;
        *matchLength = len;
        return true;
    };
    if (StartsWithWildcard(pattern)) {
        for (const char *cur = start; cur < end; ++cur)
            if (test(cur)) return cur;
        return nullptr;
    }
    // The pattern's plain start (characters that match only themselves, none of them repeated
    // by a '+') must stand in the text as it is: its first and last bytes narrow the scan. The
    // byte at end may be read (see FindString).
    const int plain = PlainPrefixLength(pattern);
    if (plain >= 2) {
        unsigned char a0, a1, b0, b1;
        const bool fold = g_findPattern.ignoreCase != 0;
        Cases((unsigned char)pattern[0], fold, &a0, &a1);
        Cases((unsigned char)pattern[plain - 1], fold, &b0, &b1);
        return ScanPairs(start, end, end + 1, plain - 1, a0, a1, b0, b1, test);
    }
    return ScanCandidates(start, end, (unsigned char)pattern[0], g_findPattern.ignoreCase != 0,
                          test);
}

bool HasSpecial(const char *bytes, int n) {
    for (int i = 0; i < n; ++i) {
        unsigned char b = (unsigned char)bytes[i];
        if (b == 0 || b == '\r' || b == '\n') return true;
    }
    return false;
}

// The length variable a string starts with: its byte count in hex mode, else its text length.
int BaseLength(int which) {
    const FindPattern &fp = g_findPattern;
    if (fp.isHex) return which == 0 ? fp.hexLen1 : fp.hexLen2;
    const char *s = which == 0 ? fp.findString1 : fp.findString2;
    return (int)strnlen(s, kFindStringSize - 1);
}

// Whether b, found after a, lies in a's line.
bool SameLine(const char *a, const char *b, const char *rangeEnd) {
    if (g_search.textKind == SearchHexRows || g_search.textKind == SearchRawRows)
        return b - a <= kSearchSpan;
    // A line end within the span from a, at or beyond b. The range end itself may be read:
    // both the view's block and the editor's text carry a zero byte there.
    int span = (int)(rangeEnd - a) + 1;
    if (span > kSearchSpan) span = kSearchSpan;
    const char *z = nullptr;
    if (g_search.textKind == SearchEditorText) {
        for (int i = 0; i < span; ++i)
            if (a[i] == 0 || a[i] == '\n') {
                z = a + i;
                break;
            }
    } else {
        z = (const char *)memchr(a, 0, (size_t)span);
    }
    return z && z >= b;
}

}  // namespace

int HasSpecialBytes() {
    const FindPattern &fp = g_findPattern;
    if (HasSpecial(fp.findString1, fp.hexLen1 < kFindStringSize ? fp.hexLen1 : kFindStringSize))
        return 1;
    if (fp.useBoolean &&
        HasSpecial(fp.findString2, fp.hexLen2 < kFindStringSize ? fp.hexLen2 : kFindStringSize))
        return 1;
    return 0;
}

const char *FindString(const char *start, const char *string, int length, int *matchLength) {
    if (!start || length <= 0) return nullptr;
    if (g_findPattern.isRegExp) return FindPatternIn(start, length, string, matchLength);
    return FindPlain(start, length, string, *matchLength);
}

const char *FindSegmentWithout(const char *start, const char *string, int length, int *matchLength,
                               int which) {
    const char *end = start + (length > 0 ? length : 0);
    const int base = *matchLength;
    for (const char *seg = start; seg < end;) {
        int room = (int)(end - seg);
        if (room > kSearchSpan + 1) room = kSearchSpan + 1;
        const char *z = (const char *)memchr(seg, 0, (size_t)room);
        int segLen = z ? (int)(z - seg) + 1 : room;
        int ml = base;
        if (!FindString(seg, string, segLen, &ml)) {
            g_search.notLineLength[which] = (WORD)segLen;
            return seg;
        }
        seg += segLen;
    }
    g_search.notLineLength[which] = (WORD)(length + 1);
    return nullptr;
}

const char *FindInRange(const char *start, int length, int *matchLength, int *wholeLine) {
    FindPattern &fp = g_findPattern;
    *wholeLine = 0;
    if (!fp.useBoolean) return FindString(start, fp.findString1, length, matchLength);

    const char *end = start + length;
    const char *strings[2] = {fp.findString1, fp.findString2};
    const BOOL nots[2] = {fp.not1, fp.not2};
    const int base[2] = {BaseLength(0), BaseLength(1)};
    int lens[2] = {base[0], base[1]};
    auto search = [&](int k, const char *from) -> const char * {
        lens[k] = base[k];  // a pattern's search overwrote it with its last match's length
        if (from >= end) return nullptr;
        int n = (int)(end - from);
        if (nots[k]) return FindSegmentWithout(from, strings[k], n, &lens[k], k);
        return FindString(from, strings[k], n, &lens[k]);
    };

    const char *r1 = search(0, start);
    if (base[1] == 0) {
        *wholeLine = fp.not1 ? 1 : 0;
        *matchLength = lens[0];
        return r1;
    }
    const char *r2 = search(1, start);

    if (fp.opOr) {
        if (!r1 && !r2) return nullptr;
        int k = (r1 && (!r2 || r1 <= r2)) ? 0 : 1;
        // The taken string alone decides whether the match is a whole line.
        *wholeLine = nots[k] ? 1 : 0;
        *matchLength = lens[k];
        return k == 0 ? r1 : r2;
    }
    if (!fp.opAnd) {
        *wholeLine = fp.not1 ? 1 : 0;
        *matchLength = lens[0];
        return r1;
    }
    for (;;) {
        if (!r1 || !r2) return nullptr;
        const int f = r2 < r1 ? 1 : 0;  // the earlier one; string 1 on a tie
        const int o = 1 - f;
        const char *first = f == 0 ? r1 : r2;
        const char *other = o == 0 ? r1 : r2;
        const char *restart = nots[f] ? first + g_search.notLineLength[f] : first + 1;
        if (SameLine(first, other, end)) {
            if (nots[f] && !nots[o]) {
                *wholeLine = 0;
                *matchLength = lens[o];
                return other;
            }
            *wholeLine = (nots[0] || nots[1]) ? 1 : 0;
            *matchLength = lens[f];
            return first;
        }
        if (other - first > kSearchSpan) restart = other - kSearchSpan;
        r1 = search(0, restart);
        r2 = search(1, restart);
    }
}
