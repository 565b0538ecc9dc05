// Margins, the header and footer codes and their placement on the page.
#include "print/header_footer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr size_t kLineLimit = 140;  // a prepared text stays below this
constexpr size_t kPageLimit = 170;  // and may grow to this with its page numbers

void FormatError(HWND owner, const char *text) { MessageBox(owner, text, "Format Error", MB_OK); }

}  // namespace

long MarginThousandths(const char *text) {
    if (!text) return -1;
    const char *p = text;
    while (*p == ' ') ++p;
    long whole = 0;
    int digits = 0;
    for (; isdigit((unsigned char)*p); ++p) {
        whole = whole * 10 + (*p - '0');
        if (++digits > 4 || whole > 1000) return -1;  // never overflows
    }
    long fraction = 0;
    int decimals = 0;
    if (*p == '.') {
        for (++p; isdigit((unsigned char)*p); ++p) {
            if (decimals < 3) {
                fraction = fraction * 10 + (*p - '0');
                ++decimals;
            }
            ++digits;
        }
    }
    while (*p == ' ') ++p;
    if (*p || digits == 0) return -1;
    for (int d = decimals; d < 3; ++d) fraction *= 10;
    return whole * 1000 + fraction;
}

std::string ExpandNames(const std::string &text, const PageNames &names) {
    std::string out = text;
    const struct {
        const char *code;
        const std::string *value;
    } codes[] = {{"&f", &names.file}, {"&d", &names.date}, {"&t", &names.time}};
    for (const auto &c : codes) {
        size_t at = 0;
        while ((at = out.find(c.code, at)) != std::string::npos) {
            if (out.size() - 2 + c.value->size() >= kLineLimit) break;
            out.replace(at, 2, *c.value);
            at += c.value->size();
        }
    }
    return out;
}

std::string ExpandPageNumber(const std::string &text, int page) {
    std::string out = text;
    std::string number = std::to_string(page);
    if (number.size() < 2) number = " " + number;
    size_t at = 0;
    while ((at = out.find("&p", at)) != std::string::npos) {
        size_t extra = number.size() - 2;  // digits beyond two take spaces before the code
        bool room = at >= extra;
        for (size_t k = 0; room && k < extra; ++k) room = out[at - 1 - k] == ' ';
        if (!room || out.size() - 2 + number.size() - extra > kPageLimit) {
            at += 2;
            continue;
        }
        out.replace(at - extra, extra + 2, number);
        at += number.size() - extra;
    }
    return out;
}

PageLayout PrepareLine(HWND owner, HDC dc, const std::string &raw, const PageNames &names, int left,
                       int right, int y, TextWidthFn width) {
    PageLayout l{};
    l.y = y;
    if (raw.empty()) return l;
    l.present = TRUE;
    std::string t = ExpandNames(raw, names);
    // Take out the position codes, remembering where each stood.
    int pos[3] = {-1, -1, -1};
    const char *codes[3] = {"&l", "&c", "&r"};
    bool ignored = false;
    for (int i = 0; i < 3; ++i) {
        size_t at = t.find(codes[i]);
        if (at == std::string::npos) continue;
        if (at + 2 == t.size()) {
            ignored = true;  // nothing follows it
            continue;
        }
        t.erase(at, 2);
        pos[i] = (int)at;
    }
    if (ignored)
        FormatError(owner,
                    "Header/Footer position codes (&l, &c, &r)\n must precede the affected text.");
    bool wrongOrder =
        (pos[0] > 0) || (pos[1] >= 0 && pos[0] >= 0 && pos[1] < pos[0]) ||
        (pos[2] >= 0 && ((pos[0] >= 0 && pos[2] < pos[0]) || (pos[1] >= 0 && pos[2] < pos[1])));
    if (wrongOrder) {
        FormatError(owner, "Header/Footer position codes &l, &c, &r\n must occur in that order.");
        pos[0] = pos[1] = pos[2] = -1;
    }
    l.text = t;
    const int n = (int)t.size();
    const int middle = left + (right - left + 1) / 2;
    auto w = [&](int off, int len) { return len > 0 ? width(dc, t.c_str() + off, len) : 0; };
    if (pos[0] < 0 && pos[1] < 0 && pos[2] < 0) {
        l.centreOffset = 0;
        l.centreLength = n;
        l.centreX = std::max(left, middle - w(0, n) / 2);
        return l;
    }
    if (pos[0] >= 0) {
        int end = pos[1] >= 0 ? pos[1] : pos[2] >= 0 ? pos[2] : n;
        l.leftOffset = pos[0];
        l.leftLength = end - pos[0];
        l.leftX = left;
    }
    if (pos[1] >= 0) {
        int end = pos[2] >= 0 ? pos[2] : n;
        l.centreOffset = pos[1];
        l.centreLength = end - pos[1];
        l.centreEnd = end;
        int cw = w(pos[1], l.centreLength);
        l.centreX = std::max(left, middle - cw / 2);
    }
    if (pos[2] >= 0) {
        l.rightOffset = pos[2];
        l.rightLength = n - pos[2];
        l.rightX = std::max(left, right - w(pos[2], l.rightLength));
    }
    return l;
}

void PrintHeaderFooter(HDC dc, const PageLayout &l, int pageNumber) {
    if (!l.present) return;
    // The parts are cut from the prepared text before the numbers go in, so each part keeps
    // its own page numbers.
    auto part = [&](int off, int len, int x) {
        if (len <= 0) return;
        std::string s = ExpandPageNumber(l.text.substr((size_t)off, (size_t)len), pageNumber);
        TextOut(dc, x, l.y, s.c_str(), (int)s.size());
    };
    part(l.leftOffset, l.leftLength, l.leftX);
    part(l.centreOffset, l.centreLength, l.centreX);
    part(l.rightOffset, l.rightLength, l.rightX);
}
