// The page setup's texts over random input: a margin text gives thousandths of an inch in range
// or -1; a header or footer line with any codes (&l &c &r &f &d &t &p, in any order, doubled,
// at the end) lays out with every part inside the prepared text and the page, and its page
// number expands. The first bytes pick the page's width and number; the rest is the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "print/header_footer.h"

// The reader's calls out of the print job: a format error box and the drawing of a line.
int MessageBox(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }
BOOL TextOut(HDC, int, int, LPCSTR, int) { return TRUE; }

namespace {

int EightPerCharacter(HDC, const char *, int length) { return length * 8; }

void Within(int offset, int length, int size) {
    if (length == 0) return;
    if (offset < 0 || length < 0 || offset + length > size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const int right = 100 + data[0] * 16;
    const int page = data[1] * 37;
    std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
    text = text.c_str();  // the dialog hands over a terminated text

    long margin = MarginThousandths(text.c_str());
    if (margin < -1 || margin > 1000000) std::abort();

    PageNames names{"C:\\DIR\\FILE.TXT", "20Dec26", "10:00"};
    PageLayout l = PrepareLine(0, 0, text, names, 0, right, 10, EightPerCharacter);
    if (text.empty() != !l.present) std::abort();
    const int n = (int)l.text.size();
    Within(l.leftOffset, l.leftLength, n);
    Within(l.centreOffset, l.centreLength, n);
    Within(l.rightOffset, l.rightLength, n);
    if (l.present && (l.leftX < 0 || l.centreX < 0 || l.rightX < 0)) std::abort();
    (void)ExpandPageNumber(l.text, page);
    PrintHeaderFooter(0, l, page);
    return 0;
}
