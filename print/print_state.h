// Printing's state: the options kept for the run, the current printer, and one job's figures.
#pragma once

#include <string>

#include "print/header_footer.h"
#include "windows.h"

enum PrintRegion { REGION_FILE = 0, REGION_SELECTION = 1, REGION_WINDOW = 2 };
enum PrintKind { PRINT_VIEW = 1, PRINT_EDITOR = 2, PRINT_LIST = 3 };

struct PrintOptions {
    int printRegion;
    BOOL matchScreenFont;
    BOOL usePrinterFont;
    BOOL processFormFeeds;
    HFONT printerFont;
    char printerFace[34];
    int printerPoints;
};

// The current printer: WIN.INI's device string and its three parts; the stored device mode.
struct PrinterChoice {
    BOOL read;
    std::string device, name, driver, port;
    HLOCAL devMode;
};

struct PrintJobState {
    int kind;
    HDC dc;
    HWND window;  // the view, the EDIT control or the list box
    int lineHeight;
    int left, top, bottom, right;
    int linesPerPage;
    int lineOnPage;
    int pageNumber;
    BOOL pageFull;  // the page is full: the next line starts a new one
    BOOL footerDone;
    BOOL aborted;
    BOOL failed;  // a NEWFRAME failed
    int startColumn, endColumn;
    long from, to;
    int tabStop;
    std::string fileName;
    std::string pendingRest;  // the text after a form feed, for the next page
    HWND abortDialog;
    PageLayout header, footer;
};

extern PrintOptions g_printOptions;
extern PrinterChoice g_printer;
extern PrintJobState g_job;

// Reads and splits the current printer (once); TRUE when it has all three parts.
BOOL ReadPrinterDevice();
// Makes device the current printer.
void SetPrinterDevice(const std::string &device);
// A DC on the current printer, or 0.
HDC CreatePrinterDC();
// The driver's own setup (mode 2 current settings, 6 with its dialog); 1 when a new device
// mode was stored.
int PrinterSetup(HWND owner, int mode);
// Prints a window of the given kind; non-zero when a job was sent.
int PrintWindow(HWND window, int kind);

// The dialogs' procedures.
BOOL PRNSTRTDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PRNPAGEDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PRNSETDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL ABORTDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
