// The frame's selection commands on the current view: Copy, Deselect and Save As.
#include "viewer/view_commands.h"

#include "viewer/selection.h"
#include "viewer/view_context.h"
#include "viewer/view_window.h"

namespace {

HWND SelectionView(HWND view) {
    if (!view || !IsWindow(view)) return 0;
    if (view != g_view.current && !RestoreViewState(view, FALSE)) return 0;
    return g_selection.state != 0 ? view : 0;
}

}  // namespace

void ViewCopySelection(HWND view) {
    if ((view = SelectionView(view))) CollectSelection(view, kSelectionCopy, nullptr);
}

void ViewClearSelection(HWND view) {
    if ((view = SelectionView(view))) Deselect(view);
}

void ViewSaveSelectionAs(HWND) {}
