// The print job: the Print dialog, the cancel dialog and abort procedure, the page geometry,
// and the lines of a view, an editor or a list sent page by page to the printer.
//
// [SECTION] The Print dialog
// [SECTION] Cancelling
// [SECTION] Lines and pages
// [SECTION] The job
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/app_state.h"
#include "app/dialog_color.h"
#include "app/settings.h"
#include "print/print_state.h"
#include "viewer/viewer.h"

// Printing runs from these two globals. The options outlive a job, so the Print dialog opens with
// the last choices, while PrintWindow resets g_job each time and fills in the device context,
// geometry and line range. One of three loops then feeds text to PutLine, which draws it and calls
// NextPage when a further line needs a new page. Cancelling only sets g_job.aborted, which the
// loops and the abort procedure test, and PrintWindow does the final clean-up. Since there is a
// single g_job, only one job can run at a time.
PrintOptions g_printOptions = {REGION_FILE, FALSE, FALSE, FALSE, 0, "", 12};
PrintJobState g_job;

namespace {

// The region ids 870 to 872 and the font ids 873 to 875 must stay consecutive, because
// CheckRadioButton clears a whole range of ids.
enum {
    IDC_SELECTED = 870,
    IDC_FILE = 871,
    IDC_WINDOW = 872,
    IDC_DEFAULT_FONT = 873,
    IDC_SCREEN_FONT = 874,
    IDC_PRINTER_FONT = 875,
    IDC_PRINTING_ON = 876,
    IDC_FORM_FEEDS = 877,
    IDC_SETUP = 878,
    IDC_FONTS = 1009,
    IDC_ABORT_DEVICE = 420,
    IDC_ABORT_NAME = 421,
    IDC_ABORT_LINE = 422
};

// PrintWindow sets this before DialogBox, which has no parameter to carry it to the dialog
// procedure.
int s_dialogKind;  // the kind the Print dialog was opened for

// The device is read again on each call, so the text follows a change made in Printer Setup.
void ShowPrintingOn(HWND dlg) {
    ReadPrinterDevice();
    std::string on = g_printer.port + " " + g_printer.name;
    SetDlgItemText(dlg, IDC_PRINTING_ON, on.c_str());
}

bool ViewHasSelection() { return g_view.fileLoaded && g_selection.state != 0; }

}  // namespace

// ---- [SECTION] The Print dialog --------------------------------------------------------------

BOOL PRNSTRTDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    PrintOptions &o = g_printOptions;
    switch (msg) {
        case WM_INITDIALOG: {
            if (s_dialogKind != PRINT_VIEW) {
                EnableWindow(GetDlgItem(dlg, IDC_WINDOW), FALSE);
                // The window region is offered for views alone, so a choice remembered from a view
                // falls back to the file here.
                if (o.printRegion == REGION_WINDOW) o.printRegion = REGION_FILE;
            }
            int region = o.printRegion == REGION_SELECTION ? IDC_SELECTED
                         : o.printRegion == REGION_WINDOW  ? IDC_WINDOW
                                                           : IDC_FILE;
            CheckRadioButton(dlg, IDC_SELECTED, IDC_WINDOW, region);
            // Without the font chooser the printer font cannot be offered; its flag is cleared
            // too, or a hidden button would be the checked one.
            if (!g_app.commDlgLibrary || !g_app.pChooseFont) {
                ShowWindow(GetDlgItem(dlg, IDC_FONTS), SW_HIDE);
                ShowWindow(GetDlgItem(dlg, IDC_PRINTER_FONT), SW_HIDE);
                o.usePrinterFont = FALSE;
            }
            // The screen font wins if both flags are set, the same order PrintWindow uses.
            int font = o.matchScreenFont  ? IDC_SCREEN_FONT
                       : o.usePrinterFont ? IDC_PRINTER_FONT
                                          : IDC_DEFAULT_FONT;
            CheckRadioButton(dlg, IDC_DEFAULT_FONT, IDC_PRINTER_FONT, font);
            bool hex = s_dialogKind == PRINT_VIEW && g_viewModes.hex;
            o.processFormFeeds = g_settings.ProcessFF != 0;
            CheckDlgButton(dlg, IDC_FORM_FEEDS, hex ? 0 : o.processFormFeeds);
            if (hex) EnableWindow(GetDlgItem(dlg, IDC_FORM_FEEDS), FALSE);
            ShowPrintingOn(dlg);
            SetFocus(GetDlgItem(dlg, IDOK));
            // FALSE tells Windows that the focus has already been set, so it does not move it.
            return FALSE;
        }
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: {
                    o.matchScreenFont = IsDlgButtonChecked(dlg, IDC_SCREEN_FONT) != 0;
                    o.usePrinterFont = IsDlgButtonChecked(dlg, IDC_PRINTER_FONT) != 0;
                    int region = IsDlgButtonChecked(dlg, IDC_SELECTED) ? REGION_SELECTION
                                 : IsDlgButtonChecked(dlg, IDC_WINDOW) ? REGION_WINDOW
                                                                       : REGION_FILE;
                    // Only a view is refused here, and the dialog stays open. An editor without a
                    // selection passes, and SetRange then takes its whole text.
                    if (region == REGION_SELECTION && s_dialogKind == PRINT_VIEW &&
                        !ViewHasSelection()) {
                        MessageBox(dlg, "No selection active", "Error", MB_OK);
                        return TRUE;
                    }
                    o.printRegion = region;
                    // A hex view disables and unchecks the box; that forced state must not
                    // overwrite the stored setting.
                    if (IsWindowEnabled(GetDlgItem(dlg, IDC_FORM_FEEDS))) {
                        o.processFormFeeds = IsDlgButtonChecked(dlg, IDC_FORM_FEEDS) != 0;
                        if (g_settings.ProcessFF != (INT16)o.processFormFeeds) {
                            g_settings.ProcessFF = (INT16)o.processFormFeeds;
                            g_settings.optionsChanged = TRUE;
                        }
                    }
                    EndDialog(dlg, 1);
                    return TRUE;
                }
                case IDCANCEL: EndDialog(dlg, 0); return TRUE;
                case IDC_SETUP:
                    EnableWindow(dlg, FALSE);
                    DialogBox(g_app.instance, "PrnSetBox", dlg, (DLGPROC)PRNSETDLG);
                    EnableWindow(dlg, TRUE);
                    // The printer may have changed in the setup dialog, so the line is written
                    // again.
                    ShowPrintingOn(dlg);
                    return TRUE;
            }
            return FALSE;
        case WM_CLOSE: EndDialog(dlg, 0); return TRUE;
    }
    return FALSE;
}

// ---- [SECTION] Cancelling --------------------------------------------------------------------

BOOL ABORTDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            SetDlgItemText(dlg, IDC_ABORT_DEVICE, g_printer.name.c_str());
            SetFocus(GetDlgItem(dlg, IDCANCEL));
            return FALSE;
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        // Any command counts as cancel. Only the flag is set; PrintWindow destroys the window once
        // the printing loop has stopped.
        case WM_COMMAND: g_job.aborted = TRUE; return TRUE;
    }
    return FALSE;
}

// The abort procedure (named apart from the platform's ABORTPROC type).
BOOL PRINTABORTPROC(HDC, int) {
    MSG m;
    // PeekMessage does not wait, so the queue is emptied and printing goes on. Without this loop a
    // click on Cancel would not be delivered during the job. The flag is tested before each
    // message, so cancelling ends the loop at once.
    while (!g_job.aborted && PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (g_job.abortDialog && IsDialogMessage(g_job.abortDialog, &m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // FALSE tells GDI to stop the job.
    return !g_job.aborted;
}

namespace {

// ---- [SECTION] Lines and pages ---------------------------------------------------------------

int TextWidth(HDC dc, const char *text, int length) {
    SIZE s{};
    GetTextExtentPoint(dc, text, length, &s);
    return s.cx;
}

// Zero means the printer's default font. The handle is only borrowed here: PrintWindow deletes a
// font it made itself, but not the one held in the print options.
HFONT s_jobFont;

void SelectJobFont() {
    if (s_jobFont) SelectObject(g_job.dc, s_jobFont);
}

void DrawText(const std::string &s) {
    if (s.empty()) return;
    // Lines count from 1, so the first stands one line height below top: with top 100 and height
    // 50 it is drawn at 150. Empty lines draw nothing, yet PutLine still counts them.
    int y = g_job.top + g_job.lineOnPage * g_job.lineHeight;
    if (g_job.kind == PRINT_EDITOR) {
        // A single tab stop repeats at every multiple of its width, measured from the left margin.
        // Views and lists are drawn without tab expansion.
        int stop = g_job.tabStop;
        TabbedTextOut(g_job.dc, g_job.left, y, s.c_str(), (int)s.size(), 1, &stop, g_job.left);
    } else {
        TextOut(g_job.dc, g_job.left, y, s.c_str(), (int)s.size());
    }
}

// Ends the full page and starts the next; FALSE when the printer gave up or the user did.
BOOL NextPage() {
    // The footer has to go out before NEWFRAME, which ends the page, and still carries the old
    // page number.
    PrintHeaderFooter(g_job.dc, g_job.footer, g_job.pageNumber);
    g_job.footerDone = TRUE;
    if (Escape(g_job.dc, NEWFRAME, 0, nullptr, nullptr) < 0) {
        g_job.failed = TRUE;
        return FALSE;
    }
    // Cancel may have been pressed while NEWFRAME ran, since the abort procedure handles messages
    // then.
    if (g_job.aborted) return FALSE;
    // A new page can reset the device context, so font and background mode are set again before
    // the header is drawn.
    SelectJobFont();
    SetBkMode(g_job.dc, TRANSPARENT);
    ++g_job.pageNumber;
    g_job.lineOnPage = 1;
    g_job.pageFull = FALSE;
    PrintHeaderFooter(g_job.dc, g_job.header, g_job.pageNumber);
    return TRUE;
}

// Puts one text line on the page, with a form feed ending the page; FALSE to stop.
BOOL PutLine(std::string text, long number) {
    // Each pass handles the text up to one form feed. "A\fB" draws A, marks the page full, then
    // comes round with B, which calls NextPage first. "A\f" returns after A and leaves the new
    // page to the next line, if there is one.
    for (;;) {
        if (g_job.pageFull && !NextPage()) return FALSE;
        std::string rest;
        bool feed = false;
        if (g_printOptions.processFormFeeds && g_job.kind != PRINT_LIST) {
            size_t ff = text.find('\f');
            if (ff != std::string::npos) {
                rest = text.substr(ff + 1);
                text.resize(ff);
                feed = true;
            }
        }
        DrawText(text);
        // The page now has text of its own, so it needs a footer again, from NextPage or at the
        // end of the job.
        g_job.footerDone = FALSE;
        if (g_job.abortDialog) {
            char num[16];
            snprintf(num, sizeof num, g_job.kind == PRINT_VIEW ? "%ld" : "%lu", number);
            SetDlgItemText(g_job.abortDialog, IDC_ABORT_LINE, num);
        }
        if (g_job.aborted) return FALSE;
        // The page ends when full, or at a form feed; the next page starts only when another
        // line follows, so a page of exactly linesPerPage lines is the last one.
        if (++g_job.lineOnPage > g_job.linesPerPage || feed) g_job.pageFull = TRUE;
        if (!feed || rest.empty()) return TRUE;
        text = rest;
    }
}

// The part of a line a selection takes.
std::string Clip(const std::string &line, long index) {
    std::string s = line;
    // Only the first and last lines of the range are cut; those between stay whole. Both columns
    // are zero-based and inclusive, and an endColumn of -1 means the end of the line. With
    // "abcdef" as the only line and columns 2 to 4, the result is "cde".
    const bool first = index == g_job.from, last = index == g_job.to;
    int start = first ? g_job.startColumn : 0;
    int end = last && g_job.endColumn >= 0 ? g_job.endColumn : (int)s.size() - 1;
    if (start < 0) start = 0;
    // A line that ends before the selection begins gives empty text, which still takes up a line
    // on the page.
    if (start >= (int)s.size()) return "";
    end = std::min(end, (int)s.size() - 1);
    if (end < start) return "";
    return s.substr((size_t)start, (size_t)(end - start + 1));
}

std::string EditLine(HWND edit, long index) {
    // EM_GETLINE reads the buffer size from the first word and adds no ending null, so the
    // returned count sets the length. Lines longer than 1024 characters are cut.
    char buf[1026] = {};
    *(WORD *)buf = 1024;
    int n = (int)SendMessage(edit, EM_GETLINE, (WPARAM)index, (LPARAM)buf);
    return std::string(buf, (size_t)std::max(0, std::min(n, 1024)));
}

std::string ListItem(HWND list, long index) {
    int len = (int)SendMessage(list, LB_GETTEXTLEN, (WPARAM)index, 0);
    // LB_GETTEXTLEN is negative on error; both that and an empty item print as a blank line.
    if (len <= 0) return "";
    std::string s((size_t)len + 1, 0);
    SendMessage(list, LB_GETTEXT, (WPARAM)index, (LPARAM)s.data());
    s.resize(strnlen(s.c_str(), s.size()));
    return s;
}

void PrintEditorLines() {
    // Editor lines are numbered from 0, while the cancel dialog shows them from 1.
    for (long i = g_job.from; i <= g_job.to; ++i)
        if (!PutLine(Clip(EditLine(g_job.window, i), i), i + 1)) return;
}

void PrintListItems() {
    HWND list = g_job.window;
    int count = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
    // LB_GETSELCOUNT is -1 for a single-selection list, so such a list prints whole, as does one
    // with nothing selected. Otherwise just the selected items go out.
    int selected = (int)SendMessage(list, LB_GETSELCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        if (selected > 0 && !SendMessage(list, LB_GETSEL, (WPARAM)i, 0)) continue;
        if (!PutLine(ListItem(list, i), i + 1)) return;
    }
}

// The view's rows as it formats them, screen page by screen page.
void PrintViewRows() {
    // The loop moves the view's own top line to have each page formatted, so the old position is
    // kept and put back below.
    const LONG savedTop = g_file.topLine;
    g_view.printing = TRUE;
    LONG top = g_job.from;
    bool go = true;
    while (go && !g_job.aborted && top <= g_job.to) {
        g_file.topLine = top;
        if (SyncPage(FALSE) < 0) break;
        // Near the end the view may show its last page from an earlier line: skip the rows
        // already printed.
        const LONG shown = g_file.topLine;
        // A page that starts after the wanted line would leave lines out, so printing stops there.
        if (shown > top || shown == kEndLine) break;
        int rows = g_fb.pageLines;
        for (int r = (int)(top - shown); r < rows && go; ++r) {
            long line = shown + r;
            if (line > g_job.to) {
                go = false;
                break;
            }
            const char *row = PageRow(r);
            if (!row) {
                go = false;
                break;
            }
            if (!PutLine(Clip(row, line), line)) go = false;
        }
        // Counted from the line really shown, not from the one asked for.
        top = shown + rows;
    }
    // The page is formatted again for the restored position before the printing flag drops, and
    // only then is a repaint noted in repaintDue requested.
    g_file.topLine = savedTop;
    SyncPage(FALSE);
    g_view.printing = FALSE;
    if (g_view.repaintDue && g_view.current) InvalidateRect(g_view.current, nullptr, TRUE);
    g_view.repaintDue = FALSE;
}

// ---- [SECTION] The job ---------------------------------------------------------------------

void ClockTexts(std::string &date, std::string &time) {
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char d[16], h[8];
    // Gives the form 05Mar24; tm_year counts from 1900, so 124 becomes 24.
    snprintf(d, sizeof d, "%02d%s%02d", t.tm_mday, months[t.tm_mon], t.tm_year % 100);
    snprintf(h, sizeof h, "%02d:%02d", t.tm_hour, t.tm_min);
    date = d;
    time = h;
}

// The file's date text "ddMmmyy hh:mm" (the year may be written with three digits).
void FileTexts(std::string &date, std::string &time) {
    std::string t = g_file.dateText;
    size_t space = t.find(' ');
    std::string d = t.substr(0, space);
    // "05Mar124" has eight characters: the first five and the last two make "05Mar24".
    if (d.size() > 7) d = d.substr(0, 5) + d.substr(d.size() - 2);  // two-digit year
    date = d;
    time = space == std::string::npos ? "" : t.substr(space + 1, 5);
}

HFONT ScaledScreenFont(HWND window) {
    HFONT screen = g_job.kind == PRINT_VIEW
                       ? g_view.look.font
                       : (HFONT)(uintptr_t)SendMessage(window, WM_GETFONT, 0, 0);
    // WM_GETFONT returns 0 for a control that uses the system font.
    if (!screen) screen = (HFONT)GetStockObject(SYSTEM_FONT);
    LOGFONT lf{};
    if (!GetObject(screen, sizeof lf, &lf)) return 0;
    HDC sdc = GetDC(0);
    int sy = GetDeviceCaps(sdc, LOGPIXELSY), sx = GetDeviceCaps(sdc, LOGPIXELSX);
    ReleaseDC(0, sdc);
    // Scaling by the ratio of the resolutions keeps the size in inches: a height of -16 at 96 dots
    // per inch becomes -50 at 300. A width of 0 stays 0, which lets Windows choose it. The caller
    // owns the new font.
    lf.lfHeight = MulDiv(lf.lfHeight, GetDeviceCaps(g_job.dc, LOGPIXELSY), sy);
    lf.lfWidth = MulDiv(lf.lfWidth, GetDeviceCaps(g_job.dc, LOGPIXELSX), sx);
    return CreateFontIndirect(&lf);
}

// The job's range from the region and the selection.
void SetRange(HWND window) {
    g_job.startColumn = 0;
    g_job.endColumn = -1;
    const int region = g_printOptions.printRegion;
    if (g_job.kind == PRINT_VIEW) {
        g_job.from = 1;
        g_job.to = kEndLine;
        if (region == REGION_WINDOW) {
            g_job.from = g_file.topLine == kEndLine ? 1 : g_file.topLine;
            g_job.to = LastShownLine(g_job.from);
        } else if (region == REGION_SELECTION && g_selection.state) {
            // A selection may have been made upwards, so its ends are put in order.
            g_job.from = std::min(g_selection.startLine, g_selection.endLine);
            g_job.to = std::max(g_selection.startLine, g_selection.endLine);
            // Only state 2 takes columns into account; another selection prints whole lines. The
            // stored columns count from 1, Clip's from 0.
            if (g_selection.state == 2) {
                int a = g_selection.startColumn - 1, b = g_selection.endColumn - 1;
                if (g_job.from == g_job.to) {
                    g_job.startColumn = std::min(a, b);
                    g_job.endColumn = std::max(a, b);
                } else {
                    bool forward = g_selection.startLine <= g_selection.endLine;
                    g_job.startColumn = forward ? a : b;
                    g_job.endColumn = forward ? b : a;
                }
            }
        }
    } else if (g_job.kind == PRINT_EDITOR) {
        // The low word is the start and the high word the position after the last selected
        // character, hence b - 1 below. With a = 10, b = 15 and a line starting at 8, the columns
        // are 2 to 6, five characters.
        DWORD sel = (DWORD)SendMessage(window, EM_GETSEL, 0, 0);
        int a = LOWORD(sel), b = HIWORD(sel);
        g_job.from = 0;
        g_job.to = (long)SendMessage(window, EM_GETLINECOUNT, 0, 0) - 1;
        if (region == REGION_SELECTION && b > a) {
            long first = (long)SendMessage(window, EM_LINEFROMCHAR, (WPARAM)a, 0);
            long last = (long)SendMessage(window, EM_LINEFROMCHAR, (WPARAM)(b - 1), 0);
            g_job.startColumn = a - (int)SendMessage(window, EM_LINEINDEX, (WPARAM)first, 0);
            g_job.endColumn = (b - 1) - (int)SendMessage(window, EM_LINEINDEX, (WPARAM)last, 0);
            g_job.from = first;
            g_job.to = last;
            // The selection is dropped only after all positions have been read from it.
            SendMessage(window, EM_SETSEL, 0, MAKELONG(0, 0));
        }
    }
}

void CannotPrint(HWND owner) { MessageBox(owner, "Cannot print", nullptr, MB_OK | MB_ICONSTOP); }

}  // namespace

// Returns 1 only when the whole document was handed over, and 0 after a cancel or a failure.
int PrintWindow(HWND window, int kind) {
    HWND owner = g_app.frame;
    s_dialogKind = kind;
    if (DialogBox(g_app.instance, "PrnStrtBox", owner, (DLGPROC)PRNSTRTDLG) != 1) return 0;
    HCURSOR before = SetCursor(LoadCursor(0, IDC_WAIT));
    g_job = PrintJobState{};
    g_job.kind = kind;
    g_job.window = window;
    // Created after the dialog has closed, so a printer picked through its Setup button is the one
    // used.
    g_job.dc = CreatePrinterDC();
    if (!g_job.dc) {
        SetCursor(before);
        CannotPrint(owner);
        return 0;
    }
    HDC dc = g_job.dc;
    SetBkMode(dc, TRANSPARENT);
    s_jobFont = 0;
    HFONT made = 0;
    if (g_printOptions.matchScreenFont) {
        made = ScaledScreenFont(window);
        s_jobFont = made;
    } else if (g_printOptions.usePrinterFont && g_printOptions.printerFont) {
        s_jobFont = g_printOptions.printerFont;
    }
    // The font must be selected before the metrics are read, since line height, tab stops and the
    // header and footer widths all depend on it.
    HFONT oldFont = s_jobFont ? (HFONT)SelectObject(dc, s_jobFont) : 0;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // Kept at 1 or more because linesPerPage is divided by it.
    g_job.lineHeight = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);

    // Geometry: the printable area inside the printer's offsets, the margins within it.
    POINT offset{0, 0};
    Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset);
    ORIENT orient{};
    if (Escape(dc, GETSETPAPERORIENT, 0, nullptr, &orient) == DMORIENT_LANDSCAPE)
        std::swap(offset.x, offset.y);
    const int width = GetDeviceCaps(dc, HORZRES) - 2 * offset.x;
    const int height = GetDeviceCaps(dc, VERTRES) - 2 * offset.y;
    long lm = MarginThousandths(g_settings.LeftMargin),
         tmg = MarginThousandths(g_settings.TopMargin),
         bm = MarginThousandths(g_settings.BottomMargin);
    const int px = GetDeviceCaps(dc, LOGPIXELSX), py = GetDeviceCaps(dc, LOGPIXELSY);
    // Margins are in thousandths of an inch: 0.75 inch is 750, which at 300 dots per inch gives
    // 225. A negative value counts as 0 here and is refused further down.
    g_job.left = lm > 0 ? (int)(lm * px / 1000) : 0;
    g_job.top = offset.y + (tmg > 0 ? (int)(tmg * py / 1000) : 0);
    g_job.bottom = height - (bm > 0 ? (int)(bm * py / 1000) : 0);
    if (g_job.bottom < 0 || g_job.bottom > height) g_job.bottom = height;
    g_job.right = width;

    PageNames names;
    if (kind == PRINT_VIEW) {
        names.file = g_file.path;
        FileTexts(names.date, names.time);
    } else {
        char title[PATH_SIZE] = {};
        // Editors and lists have no file path at hand, so the title of the parent window stands
        // in, with the current date and time.
        GetWindowText(GetParent(window), title, sizeof title);
        names.file = title;
        ClockTexts(names.date, names.time);
    }
    g_job.fileName = names.file;
    if (kind == PRINT_EDITOR) {
        // The tab width in characters is read from the parent window's extra bytes at offset 24; a
        // value of 0 or less means 8.
        int tabs = (int)GetWindowLong(GetParent(window), 24);
        g_job.tabStop = std::max(1, tabs > 0 ? tabs : 8) * std::max<int>(1, tm.tmAveCharWidth);
    }
    const int headerY = offset.y, footerY = height - g_job.lineHeight;
    g_job.header = PrepareLine(owner, dc, g_settings.Header, names, g_job.left, g_job.right,
                               headerY, TextWidth);
    g_job.footer = PrepareLine(owner, dc, g_settings.Footer, names, g_job.left, g_job.right,
                               footerY, TextWidth);
    // Text moves down only if it would run into the header. With an offset of 20, no top margin
    // and a line height of 50, top goes from 20 to 70.
    if (g_job.header.present && g_job.top < headerY + g_job.lineHeight)
        g_job.top += g_job.lineHeight;
    if (g_job.footer.present && g_job.bottom > footerY) g_job.bottom -= g_job.lineHeight;
    // One is taken off because the first line is drawn a line below top. From 100 to 3100 with
    // height 50 there are 59 lines, and the last, at 3050, ends exactly at the bottom.
    g_job.linesPerPage = (g_job.bottom - g_job.top) / g_job.lineHeight - 1;

    // Every exit after the device context exists goes through here. The old font is selected back
    // before the made one is deleted, as a font must not be deleted while selected.
    auto finish = [&] {
        if (oldFont) SelectObject(dc, oldFont);
        if (made) DeleteObject(made);
        DeleteDC(dc);
        g_job.dc = 0;
        SetCursor(before);
    };
    // Margins that leave no line are refused before anything is sent.
    if (lm < 0 || tmg < 0 || bm < 0) {
        // Cleaning up first also brings back the normal cursor before the message box appears.
        finish();
        MessageBox(owner, "Margins must be inches, such as 1 or 0.75.", nullptr,
                   MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (g_job.linesPerPage < 1) {
        finish();
        MessageBox(owner, "The margins leave no room to print.", nullptr,
                   MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }

    g_job.abortDialog = CreateDialog(g_app.instance, "AbortDlg", owner, (DLGPROC)ABORTDLG);
    if (!g_job.abortDialog) {
        finish();
        MessageBox(owner, "NULL Abort window handle", nullptr, MB_OK | MB_ICONSTOP);
        return 0;
    }
    const char *slash = strrchr(g_job.fileName.c_str(), '\\');
    std::string base = slash ? slash + 1 : g_job.fileName;
    SetDlgItemText(g_job.abortDialog, IDC_ABORT_NAME, base.c_str());
    // Installed before STARTDOC, and after the cancel dialog exists, so Cancel can work from the
    // start of the job.
    Escape(dc, SETABORTPROC, 0, (LPCSTR)(void *)&PRINTABORTPROC, nullptr);
    std::string docName = "QUEN Print: " + base;
    if (Escape(dc, STARTDOC, (int)docName.size(), docName.c_str(), nullptr) < 0) {
        DestroyWindow(g_job.abortDialog);
        g_job.abortDialog = 0;
        finish();
        MessageBox(owner, "Unable to start print job", nullptr, MB_OK | MB_ICONSTOP);
        return 0;
    }
    ShowWindow(g_job.abortDialog, SW_SHOWNORMAL);
    // The abort procedure dispatches messages during the job; a disabled frame keeps the user from
    // starting another command, such as a second print over the same g_job.
    EnableWindow(owner, FALSE);

    SetRange(window);
    g_job.lineOnPage = 1;
    g_job.pageNumber = 1;
    // Page 1 gets its header here; NextPage draws those of later pages.
    PrintHeaderFooter(dc, g_job.header, 1);
    if (kind == PRINT_VIEW)
        PrintViewRows();
    else if (kind == PRINT_EDITOR)
        PrintEditorLines();
    else
        PrintListItems();

    bool sent = false;
    if (!g_job.aborted && !g_job.failed) {
        // The last page has not been through NextPage, so its footer and NEWFRAME are done here.
        if (!g_job.footerDone) PrintHeaderFooter(dc, g_job.footer, g_job.pageNumber);
        // The tests run in order, so ENDDOC is sent only if the last page went out and nobody
        // cancelled meanwhile.
        sent = Escape(dc, NEWFRAME, 0, nullptr, nullptr) >= 0 && !g_job.aborted &&
               Escape(dc, ENDDOC, 0, nullptr, nullptr) >= 0;
    }
    if (!sent) {
        // Nothing half-printed goes out as if it were whole.
        Escape(dc, ABORTDOC, 0, nullptr, nullptr);
    }
    // The frame is enabled before the cancel dialog goes; otherwise Windows could activate another
    // program's window.
    EnableWindow(owner, TRUE);
    DestroyWindow(g_job.abortDialog);
    g_job.abortDialog = 0;
    finish();
    // A user who cancelled knows why nothing was printed, so only a failure is reported.
    if (!sent && !g_job.aborted) CannotPrint(owner);
    return sent ? 1 : 0;
}
