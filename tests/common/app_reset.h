// The one reset of the application's state for tests: the tracked GDI objects, settings, font
// lists, viewer blocks and document lists freed, and every global record of the application,
// the settings and the viewer back to its initial value. Fixtures call it before and after
// their tests, so no test sees what an earlier one left.
#pragma once

#include "app/app_state.h"
#include "app/settings.h"
#include "filesearch/filesearch.h"
#include "platform/automation/test_harness.h"
#include "viewer/doc_windows.h"
#include "viewer/file_buffer.h"
#include "viewer/file_types.h"
#include "viewer/font_lists.h"
#include "viewer/view_window.h"

namespace quen_test {

inline void ResetAppState() {
    DeleteTrackedObjects();
    FreeSettings();
    FreeFontLists();
    FreeViewerBlocks();
    ForgetDocWindowLists();
    g_settings = Settings{};
    g_app = AppState{};
    g_view = ViewContext{};
    g_selection = ViewSelection{};
    g_viewHooks = ViewHooks{};
    g_fbHooks = FileBufferHooks{};
    g_fileTypeHooks = FileTypeHooks{};
    ClearTypeList();
    ClearFileSearch();
    g_fileSearch = SearchState{};
    g_fileSearchEngineHooks = FileSearchEngineHooks{};
    g_criteria = SearchCriteria{};
    g_results = ResultState{};
    plat::test::AnswerMessageBoxes(nullptr);
}

}  // namespace quen_test
