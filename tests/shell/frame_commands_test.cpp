// The frame's commands and menu state in-process on the real frame: the focus kinds, the menu
// state per kind, the Delete item texts, the Window menu pictures with a maximised child, a
// greyed Home, Find Next without a request, Close, Close All, Next window, Tile and Cascade on
// real view windows, and menu help with F1.
#include <cstring>
#include <string>
#include <vector>

#include "app/resource.h"
#include "editor/editor.h"
#include "platform/automation/test_harness.h"
#include "platform/services/help.h"
#include "platform/user/menus/menu_table.h"
#include "shell/frame.h"
#include "shell/frame_commands.h"
#include "shell_fixture.h"
#include "viewer/doc_windows.h"
#include "viewer/file_buffer.h"
#include "viewer/view_context.h"
#include "viewer/view_window.h"

namespace {

class FrameCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        quen_test::ResetAppState();
        g_frameState = FrameState{};
        // The help file where the help engine finds a bare name, and settings that leave the
        // previous window alone and place new ones by cascading.
        fs::path windir = h_.windowsDir();
        fs::copy_file(fs::path(QUEN_SOURCE_DIR) / "shell" / "quen.hlp", windir / "quen.hlp",
                      fs::copy_options::overwrite_existing);
        WriteFileText(windir / "QUEN.INI",
                      "[QUEN for Windows]\nPreviousFile=NoChg\nNextFile=Cascade\nAutoOpen=0\n");
        HINSTANCE inst = GetCurrentInstance();
        ASSERT_TRUE(InitApplication(inst));
        ASSERT_TRUE(InitInstance(inst, SW_SHOWNORMAL));
        // The message loop keeps the viewer's blocks locked while a message is handled; here
        // they stay locked for the whole test.
        ASSERT_TRUE(LockViewerBlocks());
        h_.pump();
        RemoveSplash();
        h_.pump();
        menu_ = GetMenu(g_app.frame);
        ASSERT_TRUE(menu_);
    }
    void TearDown() override {
        if (g_app.frame && IsWindow(g_app.frame)) DestroyWindow(g_app.frame);
        UnregisterClass(FRAME_CLASS, GetCurrentInstance());
        UnlockViewerBlocks();
        quen_test::ResetAppState();
    }
    HWND OpenView(const std::string &name, int lines) {
        std::string text;
        for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + "\n";
        WriteFileText(fs::path(h_.driveDir('C')) / name, text);
        std::string dos = "C:\\" + name;
        EXPECT_EQ(OpenViewWindow(dos.c_str(), 0, FALSE), 1);
        h_.pump();
        return g_view.current;
    }
    // An MDI child of one of the program's classes, with a list box or edit control as the
    // inner control kept in window long 0.
    HWND OpenChild(LPCSTR cls, LPCSTR innerClass, DWORD innerStyle, HWND *inner) {
        MDICREATESTRUCT mcs{};
        mcs.szClass = cls;
        mcs.szTitle = cls;
        mcs.hOwner = g_app.instance;
        mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
        HWND w = (HWND)SendMessage(g_app.mdiClient, WM_MDICREATE, 0, (LPARAM)&mcs);
        EXPECT_TRUE(w);
        *inner = CreateWindow(innerClass, "", WS_CHILD | WS_VISIBLE | innerStyle, 0, 0, 200, 100, w,
                              (HMENU)1, g_app.instance, nullptr);
        SetWindowLong(w, 0, (LONG)(uintptr_t)*inner);
        return w;
    }
    // A real editor on a new document, with its EDIT control.
    HWND OpenEditorChild(HWND *edit) {
        EditorNew();
        h_.pump();
        HWND w = (HWND)LOWORD(SendMessage(g_app.mdiClient, WM_MDIGETACTIVE, 0, 0));
        EXPECT_TRUE(w);
        *edit = (HWND)(uintptr_t)LOWORD(GetWindowLong(w, 0));
        return w;
    }
    bool Greyed(UINT id) {
        return (GetMenuState(menu_, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0;
    }
    bool Checked(UINT id) { return (GetMenuState(menu_, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
    std::string ItemText(UINT id) {
        char buf[80] = {};
        GetMenuString(menu_, id, buf, sizeof buf, MF_BYCOMMAND);
        return buf;
    }
    HWND Active() { return (HWND)LOWORD(SendMessage(g_app.mdiClient, WM_MDIGETACTIVE, 0, 0)); }
    RECT Rect(HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return r;
    }
    std::string InMenu(const std::string &first, const std::vector<std::string> &rest) {
        h_.modal(
            [&] {
                h_.run(first);
                return 0;
            },
            rest);
        return h_.modalOutput();
    }

    plat::test::Harness h_;
    HMENU menu_ = 0;
};

TEST_F(FrameCommandsTest, ClassifyFocusFindsKindDocumentAndInnerControl) {
    HWND view = OpenView("A.TXT", 5);
    HWND list, edit;
    HWND result = OpenChild(SRCH_CLASS, "listbox", LBS_EXTENDEDSEL, &list);
    HWND editor = OpenEditorChild(&edit);
    HWND stray = CreateWindow("listbox", "", WS_CHILD, 0, 0, 10, 10, g_app.frame, 0, 0, nullptr);
    struct Case {
        HWND window;
        int kind;
        HWND doc;
        HWND inner;
    } cases[] = {
        {view, KIND_VIEW, view, 0},        {result, KIND_RESULT, result, list},
        {list, KIND_RESULT, result, list}, {editor, KIND_EDITOR, editor, edit},
        {edit, KIND_EDITOR, editor, edit}, {stray, KIND_NONE, 0, 0},
        {g_app.frame, KIND_NONE, 0, 0},    {0, KIND_NONE, 0, 0},
    };
    for (const Case &c : cases) {
        HWND doc = (HWND)1, inner = (HWND)1;
        EXPECT_EQ(ClassifyFocus(c.window, &doc, &inner), c.kind) << (uintptr_t)c.window;
        EXPECT_EQ(doc, c.doc);
        EXPECT_EQ(inner, c.inner);
    }
}

TEST_F(FrameCommandsTest, MenuStateFollowsTheFocusKind) {
    // No document window: everything of a document is greyed.
    for (UINT id : {IDM_CLOSE, IDM_CLOSEALL, IDM_DELETE, IDM_PRINT, IDM_FIND, IDM_HOME, IDM_END,
                    IDM_HEX, IDM_GOTOLINE, IDM_COLORS})
        EXPECT_TRUE(Greyed(id)) << id;

    HWND view = OpenView("A.TXT", 5);
    ASSERT_EQ(GetFocus(), view);
    EXPECT_EQ(g_frameState.menuKind, KIND_VIEW);
    for (UINT id : {IDM_CLOSE, IDM_DELETE, IDM_EDIT, IDM_LAUNCH, IDM_HEX, IDM_TEXT, IDM_STRIP,
                    IDM_FIND, IDM_GOTOLINE, IDM_HOME, IDM_END, IDM_VSCROLLBAR})
        EXPECT_FALSE(Greyed(id)) << id;
    // Without a selection or a find request.
    for (UINT id : {IDM_SAVE, IDM_SAVEAS, IDM_COPY, IDM_DESELECT, IDM_FINDNEXT, IDM_TITLELOCK,
                    IDM_TITLEUNLOCK, IDM_NEXT, IDM_UNDO})
        EXPECT_TRUE(Greyed(id)) << id;
    // With a selection, Copy, Deselect, Title Lock and Save As come on.
    g_selection.state = 1;
    UpdateMenuState(view);
    for (UINT id : {IDM_SAVEAS, IDM_COPY, IDM_DESELECT, IDM_TITLELOCK})
        EXPECT_FALSE(Greyed(id)) << id;
    g_selection = ViewSelection{};

    // A result list: Edit and Launch only together with Next.
    HWND list;
    HWND result = OpenChild(SRCH_CLASS, "listbox", LBS_EXTENDEDSEL, &list);
    SetFocus(list);
    UpdateMenuState(list);
    EXPECT_EQ(g_frameState.menuKind, KIND_RESULT);
    EXPECT_FALSE(Greyed(IDM_DESELECT));
    EXPECT_FALSE(Greyed(IDM_HOME));
    EXPECT_TRUE(Greyed(IDM_FIND));
    EXPECT_TRUE(Greyed(IDM_HEX));
    EXPECT_TRUE(Greyed(IDM_EDIT));
    EXPECT_TRUE(Greyed(IDM_LAUNCH));
    g_frameState.nextFileAvailable = TRUE;
    UpdateMenuState(result);
    EXPECT_FALSE(Greyed(IDM_NEXT));
    EXPECT_FALSE(Greyed(IDM_EDIT));
    EXPECT_FALSE(Greyed(IDM_LAUNCH));
    // EnableFileItems leaves a view's items alone but switches a list's.
    EnableFileItems(FALSE);
    EXPECT_TRUE(Greyed(IDM_DELETE));
    EXPECT_TRUE(Greyed(IDM_LAUNCH));

    // An editor: Save and Save As on, the view's modes off.
    HWND edit;
    HWND editor = OpenEditorChild(&edit);
    UpdateMenuState(edit);
    EXPECT_EQ(g_frameState.menuKind, KIND_EDITOR);
    EXPECT_FALSE(Greyed(IDM_SAVE));
    EXPECT_FALSE(Greyed(IDM_SAVEAS));
    EXPECT_FALSE(Greyed(IDM_FIND));
    EXPECT_TRUE(Greyed(IDM_HEX));
    EXPECT_TRUE(Greyed(IDM_EDIT));
    (void)editor;
}

TEST_F(FrameCommandsTest, MenuOpeningSetsChecksAndDeleteTexts) {
    HWND view = OpenView("A.TXT", 5);
    SendMessage(g_app.frame, WM_INITMENU, (WPARAM)menu_, 0);
    EXPECT_EQ(ItemText(IDM_DELETE), "&Delete File...\tCtrl+D");
    EXPECT_TRUE(Checked(IDM_TEXT));
    EXPECT_FALSE(Checked(IDM_HEX));
    SendMessage(g_app.frame, WM_COMMAND, IDM_HEX, 0);
    h_.pump();
    ASSERT_TRUE(g_viewModes.hex);
    SendMessage(g_app.frame, WM_INITMENU, (WPARAM)menu_, 0);
    EXPECT_TRUE(Checked(IDM_HEX));
    EXPECT_FALSE(Checked(IDM_TEXT));
    (void)view;

    // A result list by the number of selected lines.
    HWND list;
    OpenChild(SRCH_CLASS, "listbox", LBS_EXTENDEDSEL, &list);
    for (LPCSTR s : {"C:\\ONE.TXT", "C:\\TWO.TXT", "C:\\THREE.TXT"})
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)s);
    SetFocus(list);
    UpdateMenuState(list);
    SendMessage(g_app.frame, WM_INITMENU, (WPARAM)menu_, 0);
    EXPECT_TRUE(Greyed(IDM_DELETE));
    EXPECT_TRUE(Greyed(IDM_COPY));
    SendMessage(list, LB_SETSEL, TRUE, 0);
    SendMessage(g_app.frame, WM_INITMENU, (WPARAM)menu_, 0);
    EXPECT_FALSE(Greyed(IDM_DELETE));
    EXPECT_FALSE(Greyed(IDM_COPY));
    EXPECT_EQ(ItemText(IDM_DELETE), "&Delete File...\tCtrl+D");
    SendMessage(list, LB_SETSEL, TRUE, 2);
    SendMessage(g_app.frame, WM_INITMENU, (WPARAM)menu_, 0);
    EXPECT_EQ(ItemText(IDM_DELETE), "&Delete Files...\tCtrl+D");

    // A directory window's list with nothing selected: the plain text, Print greyed.
    HWND files;
    OpenChild(DIR_CLASS, "listbox", LBS_EXTENDEDSEL, &files);
    SetFocus(files);
    UpdateMenuState(files);
    SendMessage(g_app.frame, WM_INITMENU, (WPARAM)menu_, 0);
    EXPECT_EQ(ItemText(IDM_DELETE), "&Delete...\tCtrl+D");
    EXPECT_FALSE(Greyed(IDM_DELETE));
    EXPECT_TRUE(Greyed(IDM_PRINT));
    EXPECT_TRUE(Greyed(IDM_DESELECT));

    // Without ConfirmDelete the texts lose their dots; the Launch item its dots too.
    BuildDeleteTexts(FALSE);
    EXPECT_STREQ(g_frameState.deleteFileText, "&Delete File\tCtrl+D");
    EXPECT_STREQ(g_frameState.deleteFilesText, "&Delete Files\tCtrl+D");
    EXPECT_STREQ(g_frameState.deleteDirText, "&Delete Dir\tCtrl+D");
    EXPECT_STREQ(g_frameState.deletePlainText, "&Delete\tCtrl+D");
    SetLaunchItemText(FALSE);
    EXPECT_EQ(ItemText(IDM_LAUNCH), "&Launch\tCtrl+L");
    SetLaunchItemText(TRUE);
    EXPECT_EQ(ItemText(IDM_LAUNCH), "&Launch...\tCtrl+L");
}

TEST_F(FrameCommandsTest, WindowMenuPicturesWithAMaximisedChild) {
    HWND a = OpenView("A.TXT", 5);
    HWND b = OpenView("B.TXT", 5);
    SendMessage(g_app.mdiClient, WM_MDIMAXIMIZE, b, 0);
    h_.pump();
    // The child's system menu comes first on the bar: the Window popup is now at 5.
    HMENU popup = GetSubMenu(menu_, WINDOW_MENU_POS + 1);
    char title[20] = {};
    GetMenuString(menu_, WINDOW_MENU_POS + 1, title, sizeof title, MF_BYPOSITION);
    ASSERT_STREQ(title, "&Window");
    SendMessage(g_app.frame, WM_INITMENUPOPUP, (WPARAM)popup, MAKELPARAM(WINDOW_MENU_POS + 1, 0));
    for (HWND w : {a, b}) {
        HMENU owner;
        int index;
        ASSERT_TRUE(plat::menus::FindItem(popup, GetDlgCtrlID(w), MF_BYCOMMAND, &owner, &index));
        const plat::menus::MenuItem &it = plat::menus::Lookup(owner)->items[index];
        EXPECT_EQ(it.uncheckedBmp, g_app.bitmaps[BMP_MENUVIEW]);
        EXPECT_EQ(it.checkedBmp, g_app.bitmaps[BMP_MENUCHECK]);
    }
}

TEST_F(FrameCommandsTest, GreyedHomeDoesNothingEnabledHomeGoesToTheTop) {
    HWND view = OpenView("A.TXT", 200);
    SendMessage(g_app.frame, WM_COMMAND, IDM_END, 0);
    h_.pump();
    LONG atEnd = g_file.topLine;
    ASSERT_GT(atEnd, 1);
    EnableMenuItem(menu_, IDM_HOME, MF_BYCOMMAND | MF_GRAYED);
    // Ctrl+Home reaches the frame as Home through the accelerators (the end-to-end test).
    SendMessage(g_app.frame, WM_COMMAND, IDM_HOME, 0);
    h_.pump();
    EXPECT_EQ(g_file.topLine, atEnd);
    UpdateMenuState(view);
    SendMessage(g_app.frame, WM_COMMAND, IDM_HOME, 0);
    h_.pump();
    EXPECT_EQ(g_file.topLine, 1);
}

TEST_F(FrameCommandsTest, FindNextWithoutARequestOpensFind) {
    OpenView("A.TXT", 5);
    ASSERT_TRUE(Greyed(IDM_FINDNEXT));
    h_.modal(
        [&] {
            SendMessage(g_app.frame, WM_COMMAND, IDM_FINDNEXT, 0);
            return 0;
        },
        {"windows", "key Esc"});
    EXPECT_NE(h_.modalOutput().find("\"Find\""), std::string::npos) << h_.modalOutput();
    // Nothing to search in (no document window): no dialog at all.
    SendMessage(g_app.frame, WM_COMMAND, IDM_CLOSEALL, 0);
    h_.pump();
    h_.modal(
        [&] {
            SendMessage(g_app.frame, WM_COMMAND, IDM_FINDNEXT, 0);
            return 0;
        },
        {"windows", "key Esc"});
    EXPECT_EQ(h_.modalOutput().find("\"Find\""), std::string::npos) << h_.modalOutput();
}

TEST_F(FrameCommandsTest, CloseCloseAllNextTileAndCascadeOnViews) {
    HWND a = OpenView("A.TXT", 5);
    HWND b = OpenView("B.TXT", 5);
    HWND c = OpenView("C.TXT", 5);
    ASSERT_EQ(Active(), c);
    ASSERT_EQ(DocWindowCount(), 3);

    // Tile: side by side, no overlap; Cascade: each lower right of the one before.
    SendMessage(g_app.frame, WM_COMMAND, IDM_TILE, 0);
    h_.pump();
    RECT ra = Rect(a), rb = Rect(b), rt;
    EXPECT_FALSE(IntersectRect(&rt, &ra, &rb));
    SendMessage(g_app.frame, WM_COMMAND, IDM_CASCADE, 0);
    h_.pump();
    RECT r1 = Rect(a), r2 = Rect(b), r3 = Rect(c);
    EXPECT_TRUE(IntersectRect(&rt, &r1, &r2));
    EXPECT_NE(r1.left, r2.left);
    EXPECT_NE(r2.top, r3.top);

    // Next window: another view becomes active and current.
    SendMessage(g_app.frame, WM_COMMAND, IDM_NEXTWINDOW, 0);
    h_.pump();
    HWND now = Active();
    EXPECT_NE(now, c);
    EXPECT_TRUE(now == a || now == b);
    // An iconic next window is restored; with PreviousFile "Min" the one left is minimised.
    HWND other = now == a ? b : a;
    ShowWindow(other, SW_MINIMIZE);
    h_.pump();
    SendMessage(g_app.mdiClient, WM_MDIACTIVATE, now, 0);
    h_.pump();
    g_settings.PreviousFile.minimisePrevious = TRUE;
    for (int i = 0; i < 3 && Active() != other; ++i) {
        SendMessage(g_app.frame, WM_COMMAND, IDM_NEXTWINDOW, 0);
        h_.pump();
    }
    ASSERT_EQ(Active(), other);
    EXPECT_FALSE(IsIconic(other));
    g_settings.PreviousFile.minimisePrevious = FALSE;

    // Close: the focused view goes; the others stay.
    SetFocus(other);
    h_.pump();
    SendMessage(g_app.frame, WM_COMMAND, IDM_CLOSE, 0);
    h_.pump();
    EXPECT_FALSE(IsWindow(other));
    EXPECT_EQ(DocWindowCount(), 2);
    EXPECT_FALSE(g_frameState.closingAll);

    // Close All: every view goes and the menu is back to no document window.
    SendMessage(g_app.frame, WM_COMMAND, IDM_CLOSEALL, 0);
    h_.pump();
    EXPECT_EQ(DocWindowCount(), 0);
    EXPECT_EQ(GetWindow(g_app.mdiClient, GW_CHILD), (HWND)0);
    EXPECT_EQ(g_frameState.menuKind, KIND_NONE);
    EXPECT_TRUE(Greyed(IDM_CLOSE));
    EXPECT_TRUE(Greyed(IDM_HOME));
    // Commands with nothing to act on do nothing (and do not crash).
    for (UINT id : {IDM_CLOSE, IDM_HOME, IDM_END, IDM_HEX, IDM_TEXT, IDM_STRIP, IDM_COPY,
                    IDM_DESELECT, IDM_PRINT, IDM_SAVEAS, IDM_EDIT, IDM_LAUNCH, IDM_DELETE, IDM_UNDO,
                    IDM_CUT, IDM_PASTE, IDM_TITLEUNLOCK, IDM_NEXTWINDOW, IDM_ARRANGE})
        SendMessage(g_app.frame, WM_COMMAND, id, 0);
    h_.pump();
    EXPECT_TRUE(IsWindow(g_app.frame));
}

TEST_F(FrameCommandsTest, NextWithNothingPendingSaysSoAndGreysNext) {
    g_frameState.nextFileAvailable = TRUE;
    EnableMenuItem(menu_, IDM_NEXT, MF_BYCOMMAND | MF_ENABLED);
    h_.modal(
        [&] {
            SendMessage(g_app.frame, WM_COMMAND, IDM_NEXT, 0);
            return 0;
        },
        {"msgbox", "key Enter"});
    EXPECT_NE(h_.modalOutput().find("No next file."), std::string::npos) << h_.modalOutput();
    EXPECT_TRUE(Greyed(IDM_NEXT));
    EXPECT_FALSE(g_frameState.nextFileAvailable);
}

TEST_F(FrameCommandsTest, MenuHelpWithF1) {
    EXPECT_EQ(MenuHelpContext(IDM_OPEN), 100u);
    EXPECT_EQ(MenuHelpContext(IDM_ARRANGE), 142u);
    EXPECT_EQ(MenuHelpContext(IDM_NEW), 0u);
    // F1 on "New" (the second File item): no topic.
    std::string seen =
        InMenu("key Alt+F", {"key Down", "key F1", "msgbox", "key Enter", "key Esc", "key Esc"});
    EXPECT_NE(seen.find("Menu Help"), std::string::npos) << seen;
    EXPECT_NE(seen.find("No help available."), std::string::npos) << seen;
    // F1 on "Open/Dir" (the first): its topic in the help window.
    InMenu("key Alt+F", {"key F1", "key Esc", "key Esc"});
    h_.pump();
    DWORD context = 0;
    ASSERT_TRUE(plat::help::CurrentTopic(context));
    EXPECT_EQ(context, 100u);
    EXPECT_TRUE(g_app.helpUsed);
    // The Help menu's commands.
    struct {
        UINT command;
        DWORD context;
    } help[] = {{IDM_HELPINDEX, 65535}, {IDM_HELPCOMMANDS, 200}, {IDM_HELPPROCEDURES, 201}};
    for (const auto &c : help) {
        SendMessage(g_app.frame, WM_COMMAND, c.command, 0);
        h_.pump();
        ASSERT_TRUE(plat::help::CurrentTopic(context));
        EXPECT_EQ(context, c.context);
    }
}

TEST_F(FrameCommandsTest, HelpFileHasEveryMenuHelpTopic) {
    std::string text = ReadFileText(fs::path(QUEN_SOURCE_DIR) / "shell" / "quen.hlp");
    plat::help::Document doc = plat::help::Parse(text);
    std::vector<DWORD> wanted = {65535, 200, 201, 225, 226};
    for (UINT cmd = 0; cmd < 5000; ++cmd)
        if (DWORD c = MenuHelpContext(cmd)) wanted.push_back(c);
    for (DWORD c : wanted) EXPECT_TRUE(doc.topics.count(c)) << c;
    EXPECT_TRUE(doc.findTitle("BlockPointers"));
    EXPECT_EQ(doc.index, 65535u);
}

// A dropped file list of the test's own, read through the Shell.DLL entry points the frame uses.
std::vector<std::string> s_dropped;
UINT FakeDragQueryFile(HDROP, UINT index, LPSTR out, UINT size) {
    if (index == 0xFFFF) return (UINT)s_dropped.size();
    if (index >= s_dropped.size() || !out || !size) return 0;
    lstrcpyn(out, s_dropped[index].c_str(), (int)size);
    return (UINT)lstrlen(out);
}
void FakeDragFinish(HDROP) {}

// With PreviousFile "Close" the active view is closed for the new one, and the view state that
// closing restores (another remaining view's) must not end up in the new window.
TEST_F(FrameCommandsTest, PreviousFileCloseLeavesTheNewFileInItsWindow) {
    auto write = [&](const std::string &name, const std::string &word) {
        std::string text;
        for (int i = 1; i <= 5; ++i) text += word + " " + std::to_string(i) + "\n";
        WriteFileText(fs::path(h_.driveDir('C')) / name, text);
        return "C:\\" + name;
    };
    std::string a = write("A.TXT", "alpha"), b = write("B.TXT", "bravo"),
                c = write("C.TXT", "charlie"), d = write("D.TXT", "delta");
    auto shows = [&](HWND w, const std::string &word) {
        std::string all = h_.text();
        char title[80];
        GetWindowText(w, title, sizeof title);
        std::string t(title), quoted;
        for (char ch : t) quoted += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
        size_t at = all.find("QuenViewClass \"" + quoted + "\"");
        if (at == std::string::npos) return std::string("no block for ") + t;
        size_t end = all.find("\nQuen", at + 1);
        std::string block = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
        return block.find("\"" + word + " 1\"") != std::string::npos ? std::string("ok") : block;
    };

    // Only one view: closing it leaves no other state to restore.
    g_settings.PreviousFile.closePrevious = TRUE;
    ASSERT_EQ(OpenViewWindow(a.c_str(), 0, FALSE), 1);
    h_.pump();
    ASSERT_EQ(OpenViewWindow(b.c_str(), 0, FALSE), 1);
    h_.pump();
    EXPECT_EQ(DocWindowCount(), 1);
    HWND vb = g_view.current;
    EXPECT_STREQ(g_file.path, b.c_str());
    EXPECT_EQ(shows(vb, "bravo"), "ok");

    // Two views, the active one closed: the other one's state is restored while it closes.
    g_settings.PreviousFile.closePrevious = FALSE;
    ASSERT_EQ(OpenViewWindow(a.c_str(), 0, FALSE), 1);
    h_.pump();
    HWND va = g_view.current;
    g_settings.PreviousFile.closePrevious = TRUE;
    ASSERT_EQ(OpenViewWindow(c.c_str(), 0, FALSE), 1);
    h_.pump();
    HWND vc = g_view.current;
    EXPECT_FALSE(IsWindow(va));
    EXPECT_TRUE(IsWindow(vb));
    EXPECT_EQ(DocWindowCount(), 2);
    EXPECT_EQ(Active(), vc);
    EXPECT_STREQ(g_file.path, c.c_str());
    EXPECT_EQ(shows(vc, "charlie"), "ok");
    // Going back and forth keeps each window's own file.
    SetFocus(vb);
    h_.pump();
    EXPECT_STREQ(g_file.path, b.c_str());
    SetFocus(vc);
    h_.pump();
    EXPECT_STREQ(g_file.path, c.c_str());
    EXPECT_EQ(shows(vb, "bravo"), "ok");
    EXPECT_EQ(shows(vc, "charlie"), "ok");

    // A dropped file replaces only the active window, not the one behind it as well.
    g_app.shellLibrary = 1;
    g_app.pDragQueryFile = FakeDragQueryFile;
    g_app.pDragFinish = FakeDragFinish;
    s_dropped = {d};
    SendMessage(g_app.frame, WM_DROPFILES, 0x4000, 0);
    h_.pump();
    g_app.shellLibrary = 0;
    EXPECT_FALSE(IsWindow(vc));
    EXPECT_TRUE(IsWindow(vb));
    EXPECT_EQ(DocWindowCount(), 2);
    EXPECT_STREQ(g_file.path, d.c_str());
    EXPECT_EQ(shows(g_view.current, "delta"), "ok");
}

}  // namespace
