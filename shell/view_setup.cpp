// The program's part in the view windows' file types and selection: the wildcard matcher of
// the find request serves the type look-up, the Find dialog takes its initial string from the
// view's selection, Save As writes it, and the type list is read with the settings.
#include <cstring>

#include "app/pending.h"
#include "editor/editor.h"
#include "editor/save_document.h"
#include "search/find_dialogs.h"
#include "search/matcher.h"
#include "shell/button_bar.h"
#include "viewer/file_type_dialogs.h"
#include "viewer/file_types.h"
#include "viewer/selection.h"

namespace {

// An entry matches the whole extension, case folded.
BOOL MatchTypeEntry(LPCSTR pattern, LPCSTR extension) {
    return MatchHereFold(pattern, extension, nullptr, (int)strlen(extension), TRUE) == MatchAtEnd;
}

}  // namespace

void ReadSpecialTypes() {
    g_fileTypeHooks.match = MatchTypeEntry;
    g_findHooks.viewSelectionText = ViewSelectionText;
    g_viewHooks.saveSelection = SaveBlockAs;
    g_viewHooks.barPreamble = BarPressPreamble;
    g_tabHooks = {EditorTabWidth, EditorSetTabWidth};
    LoadTypeList();
}
