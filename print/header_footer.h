// Page setup's texts on the page: margins in thousandths of an inch, the header and footer
// codes (&l &c &r positions, &f &d &t names, &p the page number) and their layout.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

// A margin text in inches with up to three decimals, in thousandths of an inch; -1 when the
// text is not such a number or is too large to be a margin (over 1,000 inches).
long MarginThousandths(const char *text);

// One header or footer line, laid out once per job.
struct PageLayout {
    int y;
    std::string text;  // the prepared text: names expanded, position codes taken out
    int leftX, leftOffset, leftLength;
    int centreX, centreEnd, centreOffset, centreLength;
    int rightX, rightOffset, rightLength;
    BOOL present;
};

// What a job's names expand to.
struct PageNames {
    std::string file;  // &f
    std::string date;  // &d
    std::string time;  // &t
};

// Replaces &f, &d and &t; a replacement that would make the text 140 characters or more is
// not made (that code stays, and its later ones too).
std::string ExpandNames(const std::string &text, const PageNames &names);
// Replaces every &p with the page number, keeping the text's length where spaces allow.
std::string ExpandPageNumber(const std::string &text, int page);

// Measures a text in the job's font.
using TextWidthFn = int (*)(HDC dc, const char *text, int length);
// Lays out one header or footer between left and right at y; owner gets the Format Error
// messages. An empty text gives a layout with present FALSE.
PageLayout PrepareLine(HWND owner, HDC dc, const std::string &text, const PageNames &names,
                       int left, int right, int y, TextWidthFn width);
// Draws a prepared line for one page.
void PrintHeaderFooter(HDC dc, const PageLayout &layout, int pageNumber);

// The printer lines of WIN.INI's [PrinterPorts] text, one per printer and port, each as the
// list's text, a tab, and the device string "name,driver,port".
std::vector<std::string> PrinterPortLines(const std::string &winIniText);
