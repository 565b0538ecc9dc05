// Text lines read as UTF-8 for display: decoding a row into the characters the view's font
// draws, and the byte where a display column starts. Pure functions of the line, apart from
// the code page tables.
#include "viewer/utf8_rows.h"

#include <cstring>

#include "viewer/code_pages.h"
#include "viewer/hex_rows.h"

size_t TextLineLength(const char *line) {
    size_t n = strlen(line);
    if (n > 0 && line[n - 1] == '\r') --n;
    return n;
}

namespace {

// Walks a line character by character with its display columns: calls step(byte offset,
// display column (0-based), width in columns, code point) for each; a false result stops.
template <class Step>
void WalkLine(const char *line, int tabSize, bool utf8, Step step) {
    if (tabSize < 1) tabSize = 1;
    const unsigned char *begin = (const unsigned char *)line;
    const unsigned char *end = begin + TextLineLength(line);
    const unsigned char *p = begin;
    int column = 0;
    while (p < end) {
        int at = (int)(p - begin);
        uint32_t cp = utf8 ? NextUtf8(p, end) : *p++;
        int width = cp == '\t' && column < kTabExpandColumns ? tabSize - column % tabSize : 1;
        if (!step(at, column, width, cp)) return;
        column += width;
    }
}

}  // namespace

int DecodeUtf8Row(char *out, int room, const char *line, int tabSize, bool oem, int *matchColumn,
                  int *matchLength, BOOL *cut) {
    if (cut) *cut = FALSE;
    const int limit = room - 1;
    const int matchFrom = matchColumn ? *matchColumn : -1;
    const int matchTo = matchFrom + (matchLength ? *matchLength : 0);  // one past, in bytes
    int displayFrom = -1, displayTo = -1;
    int n = 0;
    WalkLine(line, tabSize, true, [&](int at, int column, int width, uint32_t cp) {
        if (n + width > limit) {
            if (cut) *cut = TRUE;
            return false;
        }
        if (at >= matchFrom && displayFrom < 0) displayFrom = column;
        if (at < matchTo) displayTo = column + width;
        if (cp == '\t' && width > 1) {
            memset(out + n, ' ', (size_t)width);
        } else if (cp == '\t' || cp < 0x80) {
            out[n] = (char)cp;
        } else {
            BYTE b = cp == kBadUtf8 ? 0 : UnicodeToCodePage(cp, oem);
            out[n] = (char)(b ? b : ReplacementGlyph(oem));
        }
        n += width;
        return true;
    });
    out[n] = 0;
    if (matchColumn) *matchColumn = displayFrom >= 0 ? displayFrom : n;
    if (matchLength && matchColumn) {
        int len = displayTo - *matchColumn;
        *matchLength = len > 0 ? len : 0;
    }
    return n;
}

int ByteOfColumn(const char *line, int tabSize, int column, bool utf8) {
    int found = (int)TextLineLength(line);
    WalkLine(line, tabSize, utf8, [&](int at, int col, int width, uint32_t) {
        if (column - 1 < col + width) {
            found = at;
            return false;
        }
        return true;
    });
    return found;
}
