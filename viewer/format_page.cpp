// FormatPage for text, hex and raw rows, with the found match's display column and the raw
// rows' match spans, and HexSpans for the match over hex digits.
//
// The text pool holds 15,360 bytes. Text rows are packed one after another; when the rows of
// a page of long expanded lines would not fit, the row that overflows is cut at the pool's end
// and no further rows are formatted (the page then ends early rather than overwriting memory).
// Hex and raw rows use fixed slots of 78 bytes, so at most 196 rows are formatted.
#include "viewer/format_page.h"

#include <cstring>

#include "viewer/hex_rows.h"
#include "viewer/utf8_text.h"
#include "viewer/wrap_lines.h"

PageState g_page = {-1, 0, 0, -1, 0, {}};

namespace {

char *Pool() { return g_viewer.textPool; }
WORD *Rows() { return g_viewer.rowTable; }

void EndSpans(std::vector<MatchSpan> &spans) { spans.push_back({-1, 0, 0}); }

// Rows 0 to pageLines, bounded by the pool's slots and the row table.
int PageRowLimit(bool slots) {
    int rows = g_fb.pageLines + 1;
    if (slots && rows > kMaxSlotRows) rows = kMaxSlotRows;
    if (rows > VIEWER_ROW_TABLE_BYTES / 2 - 1) rows = VIEWER_ROW_TABLE_BYTES / 2 - 1;
    return rows;
}

void FormatText() {
    if (WrapActive()) {
        FormatWrappedText();
        return;
    }
    LONG top = g_file.topLine;
    LONG found = g_fb.foundLine;
    g_page.foundRow = -1;
    if (found && found >= top && found <= top + g_fb.pageLines) {
        g_page.foundRow = (INT16)(found - top);
        g_page.foundDisplayColumn = (WORD)(g_fb.foundColumn + 1);
        g_page.foundDisplayLength = g_fb.foundLength;
    }
    const bool utf8 = g_view.look.utf8;
    const bool oem = utf8 && ViewFontIsOem();
    int limit = PageRowLimit(false);
    int used = 0;
    int r = 0;
    for (; r < limit; ++r) {
        WORD start = LineStart(top + r);
        if (start == kLineTableEnd) break;
        if (used >= VIEWER_TEXT_POOL_BYTES - 1) break;
        Rows()[r] = (WORD)used;
        const char *line = (const char *)g_viewer.blockBuffer + start;
        int match = -1, matchLength = g_fb.foundLength;
        int *matchPtr = nullptr;
        if (r == g_page.foundRow && g_fb.foundColumn != 0xFFFF) {
            match = g_fb.foundColumn;
            matchPtr = &match;
        }
        BOOL cut = FALSE;
        char *out = Pool() + used;
        const int room = VIEWER_TEXT_POOL_BYTES - used;
        int n = utf8 ? DecodeUtf8Row(out, room, line, g_viewModes.tabSize, oem, matchPtr,
                                     matchPtr ? &matchLength : nullptr, &cut)
                     : ExpandTabs(out, room, line, g_viewModes.tabSize, matchPtr, &cut);
        if (matchPtr) {
            g_page.foundDisplayColumn = (WORD)(match + 1);
            g_page.foundDisplayLength = (WORD)matchLength;
        }
        used += n + 1;
        if (cut) {
            ++r;
            break;
        }
    }
    Rows()[r] = kRowTableEnd;
    g_page.rowCount = (INT16)r;
    g_page.lastFormattedTop = 0;
}

// Formats one hex or raw row into its slot; FALSE when the line does not exist.
bool FormatSlot(int r, LONG line, int &hiddenEnds) {
    hiddenEnds = 0;
    WORD start = LineStart(line);
    if (start == kLineTableEnd) return false;
    char *slot = Pool() + kRowSlotBytes * r;
    const BYTE *bytes = g_viewer.blockBuffer + start;
    int left = g_fb.bytesInBlock - start;
    if (g_viewModes.hex) {
        int count = left < kHexRowBytes ? left : kHexRowBytes;
        // Bytes beyond the file's end (a file that shrank under the block) are blanked too.
        int64_t offset = g_file.blockOffset + start;
        if (g_file.fileSize > 0 && offset + count > g_file.fileSize)
            count = (int)(g_file.fileSize - offset < 0 ? 0 : g_file.fileSize - offset);
        FormatHexRow(slot, offset, bytes, count, g_viewModes.showAll);
    } else {
        BinaryRow b =
            FormatBinaryRow(slot, bytes, left, g_viewModes.crNewLine, g_view.look.showCrLf);
        hiddenEnds = b.hiddenEnds;
    }
    return true;
}

void FormatSlots() {
    LONG top = g_file.topLine;
    const int limit = PageRowLimit(true);
    if (g_fb.bytesInBlock == 0 && top <= 1) {
        // An empty file: one empty row.
        Pool()[0] = 0;
        Rows()[0] = 0;
        Rows()[1] = kRowTableEnd;
        g_page.rowCount = 1;
        g_page.lastFormattedTop = top;
        g_page.foundRow = -1;
        g_page.spans.clear();
        EndSpans(g_page.spans);
        return;
    }
    // Scrolling by one line moves the slots and formats only the row that came in. Raw rows
    // are formatted again whole when a match is shown, since its spans need every row's
    // hidden line ends.
    int from = 0, to = limit;
    LONG last = g_page.lastFormattedTop;
    bool simple = g_fb.foundLine == 0 || g_viewModes.hex;
    if (simple && last > 0 && top == last + 1 && limit > 1) {
        memmove(Pool(), Pool() + kRowSlotBytes, (size_t)kRowSlotBytes * (limit - 1));
        from = limit - 2;
        if (from < 0) from = 0;
    } else if (simple && last > 0 && top == last - 1 && limit > 1) {
        memmove(Pool() + kRowSlotBytes, Pool(), (size_t)kRowSlotBytes * (limit - 1));
        to = 1;
    }
    // Rows that exist; the end of a known file stops the page early.
    int rows = 0;
    while (rows < limit && LineStart(top + rows) != kLineTableEnd) ++rows;
    int hidden[kMaxSlotRows + 1] = {};
    for (int r = from; r < to && r < rows; ++r) FormatSlot(r, top + r, hidden[r]);
    for (int r = 0; r < rows; ++r) Rows()[r] = (WORD)(kRowSlotBytes * r);
    Rows()[rows] = kRowTableEnd;
    g_page.rowCount = (INT16)rows;
    g_page.lastFormattedTop = top;

    // The found match.
    g_page.foundRow = -1;
    g_page.spans.clear();
    LONG found = g_fb.foundLine;
    if (found && found >= top && found <= top + g_fb.pageLines) {
        g_page.foundRow = (INT16)(found - top);
        g_page.foundDisplayColumn = (WORD)(g_fb.foundColumn + 1);
        if (!g_viewModes.hex && g_fb.foundColumn != 0xFFFF) {
            // Raw rows: the span is cut at each row's end and continues on the next row.
            int r = g_page.foundRow;
            int start = g_fb.foundColumn + 1;
            int length = g_fb.foundLength;
            while (r < rows && length > 0) {
                int rowLength = (int)strlen(Pool() + kRowSlotBytes * r);
                int fits = rowLength - start + 1;
                if (fits < 0) fits = 0;
                int here = length < fits ? length : fits;
                // Columns from the row's start; the painter applies the horizontal column.
                if (here > 0) g_page.spans.push_back({(INT16)r, (INT16)start, (INT16)here});
                length -= here + (here < length ? hidden[r] : 0);
                start = 1;
                ++r;
            }
        }
    }
    EndSpans(g_page.spans);
}

}  // namespace

void FormatPage() {
    if (!g_viewer.textPool || !g_viewer.rowTable) return;
    if (g_viewModes.hex || g_viewModes.binary)
        FormatSlots();
    else
        FormatText();
}

void ResetPage() { g_page.lastFormattedTop = -1; }

const char *PageRow(int row) {
    if (row < 0 || row > g_page.rowCount || !g_viewer.rowTable) return nullptr;
    WORD o = g_viewer.rowTable[row];
    if (o == kRowTableEnd) return nullptr;
    return g_viewer.textPool + o;
}

void HexSpans(std::vector<MatchSpan> &spans, int row, int firstByte, int length, int hColumn) {
    int a = firstByte + 1;  // 1-based byte of the row
    int b = length;
    while (b > 0) {
        int col = a <= 8 ? 3 * a + 8 : 3 * a + 10;
        int endByte = a + b - 1;
        int n;
        int used;
        if (endByte <= 16) {
            bool sameHalf = (a <= 8) == (endByte <= 8);
            n = sameHalf ? 3 * b - 1 : 3 * b + 1;
            used = b;
        } else {
            n = a <= 8 ? 52 - 3 * a : 50 - 3 * a;
            used = 17 - a;
        }
        int s = col - hColumn;
        if (s < 1) {
            n -= 1 - s;
            s = 1;
        }
        if (n > 0) spans.push_back({(INT16)row, (INT16)s, (INT16)n});
        b -= used;
        a = 1;
        ++row;
    }
}

void InstallPageHooks() {
    g_fbHooks.formatPage = FormatPage;
    g_fbHooks.pageReset = ResetPage;
}
