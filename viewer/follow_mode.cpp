// Follow mode: the view's timer looks at the file's length and time; appended lines are read
// on from the block already held (nothing before it is read again, so following a large log
// costs one block read per tick), a shorter or rewritten file is read again from its start.
// The last page stays in view while it was in view: a user who scrolled up reads on in peace,
// and End takes up the following again.
#include "viewer/follow_mode.h"

#include "app/resource.h"
#include "viewer/file_buffer.h"
#include "viewer/format_page.h"
#include "viewer/scroll.h"
#include "viewer/view_context.h"
#include "viewer/view_window.h"
#include "viewer/wrap_lines.h"

FileGrowth ClassifyGrowth(int64_t oldSize, int64_t oldTime, int64_t newSize, int64_t newTime) {
    if (newSize > oldSize) return FileGrowth::kGrew;
    if (newSize < oldSize) return FileGrowth::kRewritten;
    if (oldTime && newTime && oldTime != newTime) return FileGrowth::kRewritten;
    return FileGrowth::kSame;
}

namespace {

// The view is live and nothing modal is using the buffer.
bool CanTouchBuffer(HWND view) {
    return view && view == g_view.current && g_view.fileLoaded && g_view.winData &&
           !g_view.openingFile && !g_view.messageBoxUp && !g_modeQuestion.questionUp;
}

void Redraw(HWND view) {
    g_view.lastTopPercent = g_view.lastBottomPercent = -1;
    InvalidateRect(view, nullptr, TRUE);
}

// The record is taken again; FALSE when the file is gone (the next read closes the view).
bool TakeRecord() {
    if (!RefillFileRecord()) return false;
    g_view.winData->fileTime = g_file.fileTime;
    g_view.winData->file.fileTime = g_file.fileTime;
    return true;
}

// The last page (with wrapped lines, the last row at the bottom), or the page as it is.
void ShowEnd(bool toEnd) {
    if (toEnd && WrapActive()) {
        WrapKey(0, VK_END, 1);
        return;
    }
    if (toEnd) g_file.topLine = kEndLine;
    SyncPage(FALSE);
}

// Lines were appended: the end is no longer known, and the block held is read again with
// what was added to it; the walk on from it reads the blocks after it as usual.
void ReadOn(bool toEnd) {
    g_fb.eofReached = FALSE;
    g_fb.lastBlockKnown = FALSE;
    g_fb.lastLine = kEndLine;
    if (ReadBlock() == kReadFailed) return;  // changed again or gone: the buffer's hooks act
    if (IndexBlock() < 0) return;
    ShowEnd(toEnd);
}

// The file is shorter or another: its end, read afresh; the selection and match went with
// the old lines.
void ReadAgainAtEnd() {
    g_selection = ViewSelection{};
    ClearFoundMatch();
    if (ResetBuffer(FALSE) < 0) return;
    ShowEnd(true);
}

}  // namespace

void FollowTick(HWND view) {
    if (!CanTouchBuffer(view) || !g_view.position.follow) return;
    HFILE f = _lopen(g_file.path, OF_READ | OF_SHARE_DENY_WRITE);
    if (f == HFILE_ERROR) return;  // gone for now: a log being rotated may come back
    int64_t size = _lfilelength(f);
    int64_t time = _lfiletime(f);
    _lclose(f);
    if (size < 0) return;
    FileGrowth growth = ClassifyGrowth(g_file.fileSize, g_file.fileTime, size, time);
    if (growth == FileGrowth::kSame) return;
    bool showingEnd = g_view.position.atEnd || g_file.topLine == kEndLine;
    if (!TakeRecord()) return;
    if (growth == FileGrowth::kGrew)
        ReadOn(showingEnd);
    else
        ReadAgainAtEnd();
    Redraw(view);
}

void ToggleFollowMode(HWND frame) {
    HWND view = g_view.current;
    if (!CanTouchBuffer(view)) return;
    g_view.position.follow = !g_view.position.follow;
    g_view.winData->position = g_view.position;
    HMENU menu = frame ? GetMenu(frame) : 0;
    if (menu)
        CheckMenuItem(menu, IDM_FOLLOW,
                      MF_BYCOMMAND | (g_view.position.follow ? MF_CHECKED : MF_UNCHECKED));
    if (!g_view.position.follow) {
        KillTimer(view, FOLLOW_TIMER_ID);
        return;
    }
    SetTimer(view, FOLLOW_TIMER_ID, FOLLOW_TIMER_MS, nullptr);
    // Following starts at the end of the file as it is now.
    g_view.position.atEnd = TRUE;
    FollowTick(view);
    ClearFoundMatch();
    ShowEnd(true);
    Redraw(view);
}

BOOL CurrentViewFollows() { return g_view.current && g_view.position.follow; }
