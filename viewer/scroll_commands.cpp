// The frame's Home, End, Strip, Hex and Text commands on the current view.
#include "viewer/scroll_commands.h"

#include "viewer/view_context.h"
#include "viewer/view_keys.h"
#include "viewer/view_window.h"

namespace {

// The view the command acts on, made current; 0 when there is none.
HWND CommandView(HWND view) {
    if (!view) view = g_view.current;
    if (!view || !IsWindow(view) || !ViewWinData(view)) return 0;
    if (view != g_view.current && !RestoreViewState(view, FALSE)) return 0;
    return g_view.fileLoaded ? view : 0;
}

// The mode commands drop the selection first: its columns would mean other bytes.
void RemoveSelection(HWND view) {
    if (g_selection.state == 0) return;
    g_selection = ViewSelection{};
    InvalidateRect(view, &g_view.layout.text, TRUE);
}

}  // namespace

void ViewHome(HWND view) {
    if ((view = CommandView(view))) HandleViewKey(view, VK_HOME, 1);
}

void ViewEnd(HWND view) {
    if ((view = CommandView(view))) HandleViewKey(view, VK_END, 1);
}

void ViewStripCommand(HWND view) {
    if (!(view = CommandView(view))) return;
    RemoveSelection(view);
    HandleViewKey(view, 'S', 1);
}

void ViewHexCommand(HWND view) {
    if (!(view = CommandView(view)) || g_viewModes.hex) return;
    RemoveSelection(view);
    HandleViewKey(view, 'X', 1);
}

void ViewTextCommand(HWND view) {
    if (!(view = CommandView(view)) || !g_viewModes.hex) return;
    RemoveSelection(view);
    HandleViewKey(view, 'X', 1);
}
