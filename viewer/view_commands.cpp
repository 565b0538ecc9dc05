// The frame's selection commands on the current view: Copy, Deselect and Save As (written by
// the program's Save As through the view hooks).
#include "viewer/view_commands.h"

#include "viewer/selection.h"
#include "viewer/utf8_text.h"
#include "viewer/view_context.h"
#include "viewer/view_window.h"
#include "viewer/wrap_lines.h"

namespace {

HWND SelectionView(HWND view) {
    if (!view || !IsWindow(view)) return 0;
    if (view != g_view.current && !RestoreViewState(view, FALSE)) return 0;
    return g_selection.state != 0 ? view : 0;
}

// The UTF-8 text mode and wrapped lines copy the file's bytes, not the drawn rows.
bool DecodingUtf8() { return g_view.look.utf8 && !g_viewModes.hex && !g_viewModes.binary; }
bool CopiesFileBytes() { return DecodingUtf8() || WrapActive(); }

}  // namespace

void ViewCopySelection(HWND view) {
    if (!(view = SelectionView(view))) return;
    if (CopiesFileBytes())
        CopySelectionBytes(view);
    else
        CollectSelection(view, kSelectionCopy, nullptr);
}

void ViewClearSelection(HWND view) {
    if ((view = SelectionView(view))) Deselect(view);
}

void ViewSaveSelectionAs(HWND view) {
    if (!(view = SelectionView(view))) return;
    DWORD length = 0;
    HGLOBAL text = CopiesFileBytes() ? CollectSelectionBytes(view, &length)
                                     : CollectSelection(view, kSelectionSave, &length);
    if (!text) return;
    if (g_viewHooks.saveSelection)
        g_viewHooks.saveSelection(view, text, length);
    else
        GlobalFree(text);
}
