// Hex, raw and text rows: the byte-level formatting behind the page formatter. The hex row is
// the hot path of paging through a large file in hex mode, so it writes digits from a table
// instead of going through a formatted print.
#include "viewer/hex_rows.h"

#include <cstring>

namespace {

// Turns file bytes into NUL-terminated display rows: hex dump, raw bytes, or text with its tabs
// filled. The functions keep nothing between calls and write only through the caller's pointers,
// so they can run in any order. No row contains a NUL before its end, because a zero byte becomes
// a blank or a dot, and so strlen gives a row's true length.
const char kDigits[] = "0123456789ABCDEF";

inline void PutByte(char *p, BYTE b) {
    p[0] = kDigits[b >> 4];
    p[1] = kDigits[b & 15];
}

}  // namespace

void FormatHexRow(char *out, int64_t offset, const BYTE *bytes, int count, BOOL showAll) {
    if (count < 0) count = 0;
    if (count > 16) count = 16;
    memset(out, ' ', kHexRowChars);
    out[kHexRowChars] = 0;
    uint64_t o = (uint64_t)(offset < 0 ? 0 : offset);
    int digits = 8;
    // 0xFFFFFFFF still fits 8 digits and 0x100000000 takes 9. A tenth digit fills the last blank
    // before the hex bytes at column 10.
    if (o > 0xFFFFFFFFull) digits = o > 0xFFFFFFFFFull ? 10 : 9;
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = kDigits[o & 15];
        o >>= 4;
    }
    char *hex = out + 10;
    char *chars = out + 61;
    for (int i = 0; i < count; ++i) {
        BYTE b = bytes[i];
        // Bytes 8 to 15 sit two cells further right to leave room for the dash: byte 7 fills cells
        // 31 and 32, the dash cell 34, and byte 8 starts at 36.
        PutByte(hex + 3 * i + (i >= 8 ? 2 : 0), b);
        char c;
        if (showAll)
            c = b == 0 ? ' ' : (char)b;
        else
            c = (b < 0x20 || b > 0x7E) ? '.' : (char)b;
        chars[i] = c;
    }
    if (count >= 8) out[34] = '-';
}

BinaryRow FormatBinaryRow(char *out, const BYTE *bytes, int count, BOOL crNewLine, BOOL showCrLf) {
    if (count < 0) count = 0;
    if (count > kHexRowChars) count = kHexRowChars;
    BinaryRow r{count, 0};
    // An LF anywhere in the row wins over an earlier CR; the CR is looked for only when there is
    // no LF.
    const void *lf = memchr(bytes, '\n', (size_t)count);
    int end = -1;  // index of the line end
    if (lf)
        end = (int)((const BYTE *)lf - bytes);
    else if (crNewLine) {
        const void *cr = memchr(bytes, '\r', (size_t)count);
        if (cr) end = (int)((const BYTE *)cr - bytes);
    }
    if (end >= 0) {
        if (showCrLf) {
            r.length = end + 1;
        } else {
            r.length = end;
            r.hiddenEnds = 1;
            // "ab" CR LF has its LF at index 3, so the row gets length 2 and hides 2 characters.
            if (lf && end > 0 && bytes[end - 1] == '\r') {
                r.length = end - 1;
                r.hiddenEnds = 2;
            }
        }
    }
    for (int i = 0; i < r.length; ++i) out[i] = bytes[i] == 0 ? ' ' : (char)bytes[i];
    out[r.length] = 0;
    return r;
}

int ExpandTabs(char *out, int room, const char *line, int tabSize, int *matchColumn, BOOL *cut) {
    if (tabSize < 1) tabSize = 1;
    if (cut) *cut = FALSE;
    int matchRaw = matchColumn ? *matchColumn : -1;
    int matchDisplay = matchRaw;
    int n = 0;
    const int limit = room - 1;
    for (int i = 0; line[i]; ++i) {
        char c = line[i];
        if (c == '\t' && n < kTabExpandColumns) {
            // With tabSize 8 a tab at column 3 fills 5 cells, and one at column 8 fills 8.
            int width = tabSize - n % tabSize;
            if (n + width > limit) {
                if (cut) *cut = TRUE;
                break;
            }
            memset(out + n, ' ', (size_t)width);
            n += width;
            // A tab before the match pushes it right by the cells it adds beyond its own. For "a",
            // tab, "b" with tabSize 8, raw index 2 becomes 2 + 6 = 8.
            if (i < matchRaw) matchDisplay += width - 1;
            continue;
        }
        if (n >= limit) {
            if (cut) *cut = TRUE;
            break;
        }
        out[n++] = c;
    }
    if (n > 0 && out[n - 1] == '\r') --n;
    out[n] = 0;
    if (matchColumn) *matchColumn = matchDisplay;
    return n;
}
