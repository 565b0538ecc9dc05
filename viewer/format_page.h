// The page formatter: turns the lines from the top line on into display rows in the text
// pool (row table entries are pool offsets, 0xFFFF after the last row), and notes where the
// found match stands on the page.
#pragma once

#include "viewer/view_context.h"

constexpr WORD kRowTableEnd = 0xFFFF;
// Rows of the pool in hex and raw modes (fixed slots of 78 bytes).
constexpr int kMaxSlotRows = VIEWER_TEXT_POOL_BYTES / 78;

// Builds the rows for the current top line; run at the end of every SyncPage.
void FormatPage();
// Marks the page as not formatted (the next formatting redoes every row).
void ResetPage();
// The text of display row r, or nullptr when the page has no such row.
const char *PageRow(int row);
// The found match's spans on the page for hex rows, with the horizontal column applied.
void HexSpans(std::vector<MatchSpan> &spans, int row, int firstByte, int length, int hColumn);
// Installs FormatPage and ResetPage as the buffer's hooks.
void InstallPageHooks();
