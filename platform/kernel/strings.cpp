// String and number helpers: lstr* calls, Windows-1252 case mapping and character classes,
// ANSI <-> OEM (code page 437) conversion, MulDiv and wsprintf-style formatting.
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/kernel/codepages.h"
#include "win/kernel.h"

namespace {

// Letter cases of Windows-1252.
unsigned char Upper(unsigned char c) {
    // ASCII small letters sit 32 above their capitals, so 'a' (97) becomes 'A' (65).
    if (c >= 'a' && c <= 'z') return (unsigned char)(c - 32);
    // The accented block keeps the same distance of 32, as in 0xE9 to 0xC9. 0xF7 is the division
    // sign inside that range and has no case; Lower leaves out its counterpart 0xD7, the
    // multiplication sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return (unsigned char)(c - 32);
    // These three letters lie only 16 above their capitals, so 0x9A becomes 0x8A.
    if (c == 0x9A || c == 0x9C || c == 0x9E) return (unsigned char)(c - 16);
    if (c == 0xFF) return 0x9F;
    return c;
}
unsigned char Lower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return (unsigned char)(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return (unsigned char)(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return (unsigned char)(c + 16);
    if (c == 0x9F) return 0xFF;
    return c;
}
bool IsUpper(unsigned char c) { return Lower(c) != c; }
// 0xDF (sharp s) has no capital in this code page, so Upper returns it unchanged and it has to be
// named here.
bool IsLower(unsigned char c) { return Upper(c) != c || c == 0xDF; }
// 0xAA and 0xBA are the ordinal signs, which count as letters though neither case mapping changes
// them.
bool IsAlpha(unsigned char c) { return IsUpper(c) || IsLower(c) || c == 0xAA || c == 0xBA; }

unsigned char ToOem(unsigned char c) {
    if (c < 0x80) return c;
    uint32_t u = plat::Cp1252ToUnicode(c);
    // Searches the upper half of the OEM page for the same Unicode value; an exact match wins over
    // the accent-free substitutes below.
    for (int b = 0x80; b < 0x100; ++b)
        if (plat::Cp437ToUnicode((uint8_t)b) == u) return (unsigned char)b;
    // Letters without an OEM form lose their accent; anything else becomes '?'.
    static const char *from =
        "\xC0\xC1\xC2\xC3\xC8\xCA\xCB\xCC\xCD\xCE\xCF\xD2\xD3\xD4\xD5\xD9\xDA\xDB\xDD\xE3\xF5\xFD";
    // Runs parallel to the list above: the position found there picks the letter here, so both
    // must stay equally long and in the same order. 0xC8 is at position 4 and gives 'E'.
    static const char *to = "AAAAEEEIIIIOOOOUUUYaoy";
    const char *p = std::strchr(from, (char)c);
    return p ? (unsigned char)to[p - from] : '?';
}
unsigned char ToAnsi(unsigned char c) {
    if (c < 0x80) return c;
    uint32_t u = plat::Cp437ToUnicode(c);
    // From 0xA0 up, Windows-1252 and Unicode have the same numbers, so no search is needed; only
    // 0x80 to 0x9F differ.
    if (u >= 0xA0 && u <= 0xFF) return (unsigned char)u;
    for (int b = 0x80; b < 0xA0; ++b)
        if (plat::Cp1252ToUnicode((uint8_t)b) == u) return (unsigned char)b;
    // Box-drawing characters have no ANSI form. Plain single and double lines become '|' or '-',
    // and corners, crossings and the rest become '+'.
    if (u >= 0x2500 && u <= 0x257F)
        return (u == 0x2502 || u == 0x2551) ? '|' : (u == 0x2500 || u == 0x2550) ? '-' : '+';
    return '?';
}

}  // namespace

int lstrcmp(LPCSTR a, LPCSTR b) {
    // Word order: compare without case first, then lower case before upper case.
    int r = lstrcmpi(a, b);
    if (r) return r;
    // Reached only when the texts differ at most in case, so both end together. The first
    // differing letter decides: "abc" sorts before "Abc".
    for (const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b; *p || *q;
         ++p, ++q)
        if (*p != *q) return IsLower(*p) ? -1 : 1;
    return 0;
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
    const unsigned char *p = (const unsigned char *)(a ? a : "");
    const unsigned char *q = (const unsigned char *)(b ? b : "");
    for (;; ++p, ++q) {
        // Compares lowered bytes as unsigned values, so accented letters sort after ASCII ones. A
        // text that ends first supplies 0 here and sorts before the longer one.
        unsigned char x = Lower(*p), y = Lower(*q);
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
}

LPSTR lstrcpy(LPSTR dst, LPCSTR src) { return std::strcpy(dst, src ? src : ""); }

// The size includes the terminator: "HELLO" with size 5 gives "HELL". A size of zero or less
// leaves the target untouched, and a null source gives an empty text.
LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int size) {
    if (size <= 0) return dst;
    int i = 0;
    for (; src && i < size - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

LPSTR lstrcat(LPSTR dst, LPCSTR src) { return std::strcat(dst, src ? src : ""); }
int lstrlen(LPCSTR s) { return s ? (int)std::strlen(s) : 0; }

// A pointer value below 64 Ki is one character in its low byte (the Win16 form).
LPSTR AnsiUpper(LPSTR s) {
    // A null pointer takes this path too and comes back as null, so the loop below never reads
    // through it.
    if (((uintptr_t)s >> 16) == 0) return (LPSTR)(uintptr_t)Upper((unsigned char)(uintptr_t)s);
    for (char *p = s; *p; ++p) *p = (char)Upper((unsigned char)*p);
    return s;
}
LPSTR AnsiLower(LPSTR s) {
    if (((uintptr_t)s >> 16) == 0) return (LPSTR)(uintptr_t)Lower((unsigned char)(uintptr_t)s);
    for (char *p = s; *p; ++p) *p = (char)Lower((unsigned char)*p);
    return s;
}
LPSTR AnsiNext(LPCSTR s) { return (LPSTR)(*s ? s + 1 : s); }
LPSTR AnsiPrev(LPCSTR start, LPCSTR s) { return (LPSTR)(s > start ? s - 1 : start); }
BOOL IsCharAlpha(char c) { return IsAlpha((unsigned char)c); }
BOOL IsCharAlphaNumeric(char c) { return IsAlpha((unsigned char)c) || (c >= '0' && c <= '9'); }
BOOL IsCharUpper(char c) { return IsUpper((unsigned char)c); }
BOOL IsCharLower(char c) { return IsLower((unsigned char)c); }

// Each character stays one byte, so source and target may be the same buffer.
void AnsiToOem(LPCSTR src, LPSTR dst) {
    for (; *src; ++src, ++dst) *dst = (char)ToOem((unsigned char)*src);
    *dst = 0;
}
void OemToAnsi(LPCSTR src, LPSTR dst) {
    for (; *src; ++src, ++dst) *dst = (char)ToAnsi((unsigned char)*src);
    *dst = 0;
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // The product of two 32-bit values fits in 64 bits, so only the quotient can be out of range.
    int64_t p = (int64_t)number * numerator;
    int64_t d = denominator;
    bool neg = (p < 0) != (d < 0);
    uint64_t ap = p < 0 ? (uint64_t)(-p) : (uint64_t)p;
    uint64_t ad = d < 0 ? (uint64_t)(-d) : (uint64_t)d;
    // Adding half the divisor to the magnitudes rounds halves away from zero: 7 * 1 / 2 gives (7 +
    // 1) / 2 = 4, and -7 gives -4.
    uint64_t q = (ap + ad / 2) / ad;
    // The negative side reaches one further, so a magnitude of 2147483648 is accepted only with a
    // minus sign.
    if (q > (uint64_t)INT_MAX + (neg ? 1 : 0)) return -1;
    return neg ? (int)-(int64_t)q : (int)q;
}

// Win16 limits a formatted text to 1,024 bytes.
constexpr size_t kMaxFormatted = 1024;

// Each field is built as a sign or prefix plus a body, then padded and appended. Since the text is
// cut only at the 1,024-byte limit, the caller's buffer must hold the whole result and its
// terminator.
int wvsprintf(LPSTR out, LPCSTR format, va_list args) {
    std::string r;
    for (const char *f = format; f && *f; ++f) {
        if (*f != '%') {
            r += *f;
            continue;
        }
        ++f;
        bool left = false, zero = false, plus = false, space = false, alt = false;
        for (;; ++f) {
            if (*f == '-')
                left = true;
            else if (*f == '0')
                zero = true;
            else if (*f == '+')
                plus = true;
            else if (*f == ' ')
                space = true;
            else if (*f == '#')
                alt = true;
            else
                break;
        }
        // A precision of -1 means none was given, which differs from an explicit 0.
        int width = 0, prec = -1;
        if (*f == '*') {
            width = va_arg(args, int);
            if (width < 0) {
                left = true;
                width = -width;
            }
            ++f;
        }
        while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
        if (*f == '.') {
            ++f;
            prec = 0;
            while (*f >= '0' && *f <= '9') prec = prec * 10 + (*f++ - '0');
        }
        int lng = 0;
        while (*f == 'l' || *f == 'h') lng += *f++ == 'l';
        std::string body, sign;
        char conv = *f;
        switch (conv) {
            case 'd':
            case 'i': {
                long long v = lng ? va_arg(args, long) : va_arg(args, int);
                if (lng >= 2) {}
                if (v < 0)
                    sign = "-";
                else if (plus)
                    sign = "+";
                else if (space)
                    sign = " ";
                // Negating as unsigned keeps the most negative value defined.
                unsigned long long a = v < 0 ? 0ull - (unsigned long long)v : (unsigned long long)v;
                body = std::to_string(a);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                unsigned long long v = lng ? va_arg(args, unsigned long) : va_arg(args, unsigned);
                if (conv == 'u') {
                    body = std::to_string(v);
                } else {
                    const char *dig = conv == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
                    // Digits come out lowest first and go in at the front; the loop runs at least
                    // once so that zero prints as "0".
                    do {
                        body.insert(body.begin(), dig[v & 15]);
                        v >>= 4;
                    } while (v);
                    // Held as a sign, the prefix stays ahead of zero padding: "%#06x" with 255
                    // gives "0x00ff".
                    if (alt) sign = conv == 'x' ? "0x" : "0X";
                }
                break;
            }
            case 's': {
                const char *s = va_arg(args, const char *);
                if (!s) s = "(null)";
                size_t n = std::strlen(s);
                if (prec >= 0 && (size_t)prec < n) n = (size_t)prec;
                body.assign(s, n);
                // For text the precision is a maximum length, already applied, so it must not
                // trigger the digit padding below.
                prec = -1;
                zero = false;
                break;
            }
            case 'c':
                body = std::string(1, (char)va_arg(args, int));
                zero = false;
                break;
            case '%': body = "%"; break;
            // The format ended inside a field. Stepping back lets the loop's increment land on the
            // terminator again instead of passing it.
            case 0: --f; continue;
            default: body = std::string(1, conv); break;
        }
        if (prec >= 0 && conv != '%' && body.size() < (size_t)prec)
            body.insert(0, (size_t)prec - body.size(), '0');
        size_t len = sign.size() + body.size();
        if ((size_t)width > len) {
            // For -42, "%5d" puts two blanks before the sign, "%05d" gives "-0042", and "%-5d"
            // adds the blanks at the end. A given precision turns zero padding off.
            size_t pad = (size_t)width - len;
            if (left)
                body += std::string(pad, ' ');
            else if (zero && prec < 0)
                body.insert(0, pad, '0');
            else
                sign.insert(0, pad, ' ');
        }
        r += sign + body;
    }
    if (r.size() > kMaxFormatted - 1) r.resize(kMaxFormatted - 1);
    std::memcpy(out, r.c_str(), r.size() + 1);
    return (int)r.size();
}

// Argument types are taken from the format alone, so each argument must match its field.
int wsprintf(LPSTR out, LPCSTR format, ...) {
    va_list ap;
    va_start(ap, format);
    int n = wvsprintf(out, format, ap);
    va_end(ap);
    return n;
}
