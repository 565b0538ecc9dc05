// FIXME: placeholders until the view's scrolling commands land (delete this file then): the
// top and end of the file, the hex and strip toggles through the buffer's calls, and no Go To
// Line dialog yet.
#include "shell/pending.h"
#include "viewer/file_buffer.h"
#include "viewer/view_context.h"

namespace {
void Redraw(HWND view) {
    if (view && IsWindow(view)) InvalidateRect(view, nullptr, TRUE);
}
}  // namespace

void ViewHomeCommand(HWND view) {
    if (view != g_view.current || !g_view.fileLoaded) return;
    g_file.topLine = 1;
    g_file.hColumn = 0;
    SyncPage(FALSE);
    Redraw(view);
}

void ViewEndCommand(HWND view) {
    if (view != g_view.current || !g_view.fileLoaded) return;
    g_file.topLine = kEndLine;
    SyncPage(FALSE);
    Redraw(view);
}

void ViewToggleHex(HWND view) {
    if (view != g_view.current || !g_view.fileLoaded) return;
    g_selection = ViewSelection{};
    g_modeQuestion.leavingHex = g_viewModes.hex;
    g_viewModes.hex = !g_viewModes.hex;
    g_viewModes.showAll = g_viewModes.hex;
    RestartAtTopOffset();
    g_modeQuestion.leavingHex = FALSE;
    Redraw(view);
}

void ViewToggleStrip(HWND view) {
    if (view != g_view.current || !g_view.fileLoaded) return;
    g_viewModes.stripBit7 = !g_viewModes.stripBit7;
    SyncPage(FALSE);
    Redraw(view);
}

BOOL GoToLineCommand(HWND) { return FALSE; }
