// What the file buffer and the page formatter reach outside themselves, reduced to plain
// state: the shared records the shell and the view window define, the read cursor, the
// message box (answered by the fuzz target's hook) and the fatal report, which must never be
// reached by a file the buffer can read.
#include <cstdio>
#include <cstdlib>

#include "app/app_state.h"
#include "app/settings.h"
#include "dirs/drives.h"
#include "viewer/utf8_text.h"
#include "viewer/view_context.h"
#include "viewer/wrap_lines.h"

AppState g_app;
ViewerBlocks g_viewer;
Settings g_settings;
ViewContext g_view;
ViewSelection g_selection;

void ReadCursor(char) {}
void RestoreCursor() {}
void ReportFatal(LPCSTR text) {
    std::fprintf(stderr, "fatal report: %s\n", text ? text : "(null)");
    std::abort();
}
HWND GetFocus() { return 0; }
extern int g_answer;  // the fuzz input picks the answer to every question
int MessageBox(HWND, LPCSTR, LPCSTR, UINT) { return g_answer; }
// Wrapped rows need the view window's width; the target formats unwrapped pages.
BOOL WrapActive() { return FALSE; }
void FormatWrappedText() {}
bool ViewFontIsOem() { return g_view.look.font == 0; }
