// The directory window: its information line, sort and mask buttons, the Go command, the Tab
// order, the tree, the drive bar and the splitter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "dir_fixture.h"
#include "dirs/dir_layout.h"
#include "dirs/dir_read.h"
#include "dirs/dir_tree.h"
#include "dirs/dir_window.h"

namespace {

using quen_test::DirFixture;

// Drives a directory window with messages, simulated mouse and keyboard input and changes to the
// host directories behind the drives, then checks list contents, focus and global state. Files the
// first reading has to find are written before the window opens. Select, Center and Go turn list
// lines, buttons and typed filespecs into the messages or points the window expects. The globals
// g_dir and g_dirLayout describe the current directory window, so the splitter tests call
// MakeDirCurrent before they read the layout again.
class DirWindowTest : public DirFixture {
protected:
    // LB_SETSEL sends no notification to the parent, so the selection is built silently, starting
    // from none (-1 addresses every line), and the window then hears of it through one
    // LBN_SELCHANGE. Without that last message the information line and the filespec box would
    // keep their old text.
    void Select(HWND w, std::vector<int> lines) {
        HWND files = Data(w).fileList;
        SendMessage(files, LB_SETSEL, FALSE, -1);
        for (int l : lines) SendMessage(files, LB_SETSEL, TRUE, l);
        SendMessage(w, WM_COMMAND, IDC_DIR_FILES, MAKELPARAM(files, LBN_SELCHANGE));
    }
    // The point is in client coordinates, as ClickClient takes it; drag works on screen
    // coordinates and needs ClientToScreen first. Sort kinds and mask numbers both index the same
    // button array.
    POINT Center(int button) {
        const RECT &r = g_dirLayout.buttons[button];
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Sends command 1 directly instead of clicking, then pumps so that queued messages are handled
    // before the caller checks the lists.
    void Go(HWND w, const char *text) {
        SetWindowText(Data(w).filespecBox, text);
        SendMessage(w, WM_COMMAND, 1, 0);
        h_->pump();
    }
};

TEST_F(DirWindowTest, InformationLineForOneThenTwoFiles) {
    Write("a.txt", std::string(1234, 'a'));
    Write("b.txt", std::string(10, 'b'));
    HWND w = Open();
    ASSERT_TRUE(w);
    EXPECT_EQ(Items(Data(w).fileList), (std::vector<std::string>{"a.txt", "b.txt"}));
    Select(w, {0});
    std::string info = g_dir.infoText;
    EXPECT_NE(info.find("Size:1,234"), std::string::npos) << info;
    EXPECT_NE(info.find("Attr:A"), std::string::npos) << info;
    // Two-digit year: day, month name, two digits, a blank.
    ASSERT_GE(info.size(), 8u);
    EXPECT_EQ(info[7], ' ') << info;
    char box[64];
    GetWindowText(Data(w).filespecBox, box, sizeof box);
    EXPECT_STREQ(box, "a.txt");
    Select(w, {0, 1});
    // With two files the line holds only the sum, 1,234 + 10 = 1,244.
    EXPECT_STREQ(g_dir.infoText, "Selected sizes: 1,244");
}

TEST_F(DirWindowTest, SortButtons) {
    Write("b.c", "12");
    Write("a.h", "1");
    Write("c", "123");
    HWND w = Open();
    ASSERT_TRUE(w);
    EXPECT_EQ(Items(Data(w).fileList), (std::vector<std::string>{"a.h", "b.c", "c"}));
    // Size while Name is active: only Size is pressed.
    POINT p = Center(SortSize);
    ClickClient(w, p.x, p.y);
    // The sizes 1, 2 and 3 bytes give the same order as the names, so the list alone could not
    // show that the button worked; sortKind does.
    EXPECT_EQ(Data(w).sortKind, SortSize);
    EXPECT_EQ(Items(Data(w).fileList), (std::vector<std::string>{"a.h", "b.c", "c"}));
    p = Center(SortType);
    ClickClient(w, p.x, p.y);
    // By extension the file without one comes first, then "c", then "h": the reverse of the name
    // order.
    EXPECT_EQ(Items(Data(w).fileList), (std::vector<std::string>{"c", "b.c", "a.h"}));
    // The active button again: no order at all.
    ClickClient(w, p.x, p.y);
    EXPECT_EQ(Data(w).sortKind, SortNone);
}

TEST_F(DirWindowTest, MaskReleasedOutsideDoesNothing) {
    SetMasks("*.c", "*.h", "*.txt", "*.doc");
    Write("a.c");
    Write("b.h");
    HWND w = Open();
    // The release point is 200 pixels below the first mask button, so the press starts on the
    // button and ends off it.
    POINT in = Center(1), out{in.x, in.y + 200};
    ClientToScreen(w, &in);
    ClientToScreen(w, &out);
    h_->drag(in.x, in.y, out.x, out.y);
    EXPECT_EQ(Items(Data(w).fileList).size(), 2u);
    EXPECT_STREQ(g_dir.filespec, "*.*");
    // The second mask, *.h, is pressed and released in place; this shows that the buttons do work
    // and that the drag failed only because of where it ended.
    ClickClient(w, Center(2).x, Center(2).y);
    h_->pump();
    EXPECT_EQ(Items(Data(w).fileList), std::vector<std::string>{"b.h"});
}

TEST_F(DirWindowTest, GoWithDirectoryMaskAndFile) {
    Write("sub/x.txt");
    Write("sub/y.doc");
    Write("top.txt", "top line\n");
    HWND w = Open();
    int opened = 0;
    // Stands in for opening a view, so that naming a file below succeeds without one.
    g_dirHooks.openFileInView = [](LPCSTR) -> BOOL { return TRUE; };
    Go(w, "D:\\sub");
    EXPECT_EQ(Items(Data(w).fileList), (std::vector<std::string>{"x.txt", "y.doc"}));
    EXPECT_STRCASEEQ(g_dir.path, "d:\\sub");
    // The mask has no directory of its own and applies to D:\sub, where the previous Go left the
    // window.
    Go(w, "*.doc");
    EXPECT_EQ(Items(Data(w).fileList), std::vector<std::string>{"y.doc"});
    Go(w, "D:\\top.txt");
    (void)opened;
    // Boxes collected so far are dropped so that the count of one covers only the ";" entry.
    boxes_.clear();
    Go(w, ";");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Must specify a filename.");
}

TEST_F(DirWindowTest, TabSkipsAnEmptyFileList) {
    HWND w = Open();
    SetFocus(Data(w).treeList);
    MoveDirFocus(w, 1);
    // The focus sits in a child of the filespec box, which is why its parent is compared. With no
    // files on the drive, one step from the tree passes over the file list.
    EXPECT_EQ(GetParent(GetFocus()), Data(w).filespecBox);
}

TEST_F(DirWindowTest, WindowOfAVanishedDriveClosesOnFocus) {
    Write("e.txt");
    _chdir("E:\\");
    ASSERT_TRUE(OpenDirWindow("E:\\"));
    // Taken before the second window opens, because g_dir.window then changes to that one.
    HWND e = g_dir.window;
    HWND w = Open();
    ASSERT_TRUE(IsWindow(e));
    _chdir("D:\\");
    unsigned n;
    // Drives count from 1 for A, so 4 is D. The current drive must not be E when its directory is
    // removed.
    _dos_setdrive(4, &n);
    std::filesystem::remove_all(h_->driveDir('E'));  // the medium went
    // Activation is the moment at which the window finds its drive missing.
    SendMessage(g_app.mdiClient, WM_MDIACTIVATE, (WPARAM)e, 0);
    h_->pump();
    EXPECT_FALSE(IsWindow(e));
    EXPECT_TRUE(IsWindow(w));
}

TEST_F(DirWindowTest, TypingInTheFileListExtendsThePrefixWithinASecond) {
    for (const char *n : {"abc.txt", "abd.txt", "b.txt", "bab.txt"}) Write(n);
    HWND w = Open();
    HWND files = Data(w).fileList;
    SetFocus(files);
    auto selected = [&] {
        int at = -1;
        SendMessage(files, LB_GETSELITEMS, 1, (LPARAM)&at);
        return Items(files)[at];
    };
    h_->type("abd");
    EXPECT_EQ(selected(), "abd.txt");
    // Longer than the one-second limit, so "ba" starts a new prefix instead of extending "abd".
    // The "b" alone matches b.txt, and the "a" moves on to bab.txt.
    h_->wait(1500);
    h_->type("ba");
    EXPECT_EQ(selected(), "bab.txt");
    // Selecting by typing has to update the information line just as a click does.
    EXPECT_NE(std::string(g_dir.infoText).find("Size:"), std::string::npos);
}

TEST_F(DirWindowTest, WheelScrollsTheListUnderThePointer) {
    // Sixty directories make the list longer than its window, so there is room to scroll.
    for (int i = 0; i < 60; ++i) Mkdir("w" + std::to_string(100 + i));
    HWND w = Open();
    HWND tree = Data(w).treeList;
    RECT r;
    GetWindowRect(tree, &r);
    std::string err;
    ASSERT_TRUE(
        h_->run("wheel " + std::to_string(r.left + 20) + " " + std::to_string(r.top + 40) + " -2",
                nullptr, &err))
        << err;
    // Three lines a notch: two notches down give 6, and one notch up then gives 3.
    EXPECT_EQ(SendMessage(tree, LB_GETTOPINDEX, 0, 0), 6);
    ASSERT_TRUE(
        h_->run("wheel " + std::to_string(r.left + 20) + " " + std::to_string(r.top + 40) + " 1"));
    EXPECT_EQ(SendMessage(tree, LB_GETTOPINDEX, 0, 0), 3);
}

TEST_F(DirWindowTest, RightClickShowsTheHostName) {
    Write("A rather long name.txt");
    HWND w = Open();
    HWND files = Data(w).fileList;
    RECT r;
    // The item rectangle is in the list's client coordinates, the same as the mouse message
    // carries.
    SendMessage(files, LB_GETITEMRECT, 0, (LPARAM)&r);
    SendMessage(files, WM_RBUTTONDOWN, 0, MAKELPARAM(r.left + 3, r.top + 3));
    ASSERT_EQ(boxes_.size(), 1u);
    // The box text is the path on the host with the long name intact, while the caption is the
    // name as the list shows it.
    EXPECT_EQ(boxes_[0].text, d_ + "/A rather long name.txt");
    EXPECT_EQ(boxes_[0].caption, Items(files)[0]);
}

TEST_F(DirWindowTest, KeyboardRowsPressButtons) {
    SetMasks("*.c", "*.h", "*.txt", "*.doc");
    Write("a.c");
    Write("b.h");
    HWND w = Open();
    SetFocus(Data(w).filespecBox);
    MoveDirFocus(w, 1);  // the mask row
    // The mask row has no focus window of its own: the directory window takes the focus and
    // handles the arrows itself.
    EXPECT_EQ(GetFocus(), w);
    // From the first button Right goes to the second, *.h, and Enter presses it.
    h_->key("Right");
    h_->key("Enter");
    h_->pump();
    EXPECT_EQ(Items(Data(w).fileList), std::vector<std::string>{"b.h"});
    // Left from the first button wraps to the fourth.
    MoveDirFocus(w, 1);
    h_->key("Left");
    // This also shows that entering the row starts at the first button again: from the second,
    // pressed above, Left would give 1.
    EXPECT_EQ(g_dirButtons.keyboardButton, 4);
}

// ---- Tree ------------------------------------------------------------------------------------

TEST_F(DirWindowTest, TreeFlagsOrderAndCapitals) {
    Write("withfile/a.txt");
    Write("subonly/inner/a.txt");
    Mkdir("empty");
    Write("hidfile/.h");
    Mkdir(".hidden");
    HWND w = Open();
    DirTree &t = Data(w).tree;
    // Packs both flags into one number: 2 is files only, 1 subdirectories only, 0 neither. A
    // missing node gives -1 rather than an index outside the array.
    auto flags = [&](const char *p) {
        int n = FindNode(t, p);
        EXPECT_NE(n, kNoNode) << p;
        return n == kNoNode ? -1 : t.nodes[n].hasFiles * 2 + t.nodes[n].hasSubdirs;
    };
    EXPECT_EQ(flags("d:\\withfile"), 2);
    EXPECT_EQ(flags("d:\\subonly"), 1);
    EXPECT_EQ(flags("d:\\empty"), 0);
    // A dot file alone is enough to set hasFiles.
    EXPECT_EQ(flags("d:\\hidfile"), 2);
    std::vector<std::string> order;
    int indent = 0;
    // Node 0 is the root and can be nobody's sibling, so 0 ends the chain.
    for (int n = t.nodes[0].firstChild; n; n = t.nodes[n].nextSibling)
        order.push_back(t.nodes[n].path);
    ASSERT_EQ(order.size(), 5u);
    EXPECT_TRUE(
        std::is_sorted(order.begin(), order.end(), [](const std::string &a, const std::string &b) {
            return lstrcmpi(a.c_str(), b.c_str()) < 0;
        }));
    // The dot directory appears in the tree with its name in capitals, unlike the lower-case paths
    // looked up above.
    bool capital = std::any_of(order.begin(), order.end(), [](const std::string &p) {
        return p.find("HIDDEN") != std::string::npos;
    });
    EXPECT_TRUE(capital);
    (void)indent;
}

TEST_F(DirWindowTest, FortySubdirectoriesScrollTheNodeToTheTop) {
    for (int i = 0; i < 40; ++i) Mkdir("big/s" + std::to_string(100 + i));
    for (int i = 0; i < 30; ++i) Mkdir("a" + std::to_string(10 + i));
    HWND w = Open();
    HWND tree = Data(w).treeList;
    int h = (int)SendMessage(tree, LB_GETITEMHEIGHT, 0, 0);
    // Room for about ten lines, far fewer than the forty the node is about to add.
    MoveWindow(tree, 0, 30, 200, 10 * h + 2, TRUE);
    int node = FindNode(Data(w).tree, "d:\\big");
    ASSERT_NE(node, kNoNode);
    SendMessage(tree, LB_SETCURSEL, Data(w).tree.nodes[node].listPos, 0);
    // LB_SETCURSEL does not notify the parent, so the selection change is sent by hand; this is
    // what expands the node.
    SendMessage(w, WM_COMMAND, IDC_DIR_TREE, MAKELPARAM(tree, LBN_SELCHANGE));
    EXPECT_EQ(SendMessage(tree, LB_GETTOPINDEX, 0, 0), Data(w).tree.nodes[node].listPos);
    // The root, thirty "a" directories, "big" and its forty children: 72 lines.
    EXPECT_EQ(SendMessage(tree, LB_GETCOUNT, 0, 0), 1 + 30 + 1 + 40);
}

TEST_F(DirWindowTest, TypingALetterTwice) {
    Mkdir("apple");
    Mkdir("avocado");
    Mkdir("banana");
    HWND w = Open();
    HWND tree = Data(w).treeList;
    SetFocus(tree);
    h_->type("a");
    int first = (int)SendMessage(tree, LB_GETCURSEL, 0, 0);
    h_->type("a");
    int second = (int)SendMessage(tree, LB_GETCURSEL, 0, 0);
    DirTree &t = Data(w).tree;
    auto pathAt = [&](int line) {
        // The item data of a tree line is the index of its node.
        return std::string(t.nodes[SendMessage(tree, LB_GETITEMDATA, line, 0)].path);
    };
    EXPECT_EQ(pathAt(first), "d:\\apple");
    // A repeated letter goes to the next match; it is not read as the prefix "aa".
    EXPECT_EQ(pathAt(second), "d:\\avocado");
}

TEST_F(DirWindowTest, DeepTreeOverTwoHundredFiftySixDirectories) {
    // i / 20 runs from 0 to 14, giving 15 directories with 20 children each. With the root that
    // makes 316 nodes, past 256.
    for (int i = 0; i < 300; ++i)
        Mkdir("deep/d" + std::to_string(i / 20) + "/e" + std::to_string(i));
    DirTree t;
    ReadTree(t, "d:\\deep", TREE_NEW, TRUE, 0);
    int count = 0, indent = 0;
    for (int n = 0; n != kNoNode; n = NextNode(t, n, &indent, FALSE, 0)) ++count;
    EXPECT_EQ(count, 1 + 15 + 300);
    EXPECT_FALSE(t.incomplete);
}

TEST_F(DirWindowTest, LinksAreLeaves) {
    Mkdir("loop/inner");
    // The link points back to its own ancestor; a reader that followed it would descend through
    // inner and back without end.
    std::filesystem::create_directory_symlink(std::filesystem::path(d_) / "loop",
                                              std::filesystem::path(d_) / "loop/inner/back");
    DirTree t;
    ReadTree(t, "d:\\loop", TREE_NEW, TRUE, 0);
    int count = 0, indent = 0;
    for (int n = 0; n != kNoNode; n = NextNode(t, n, &indent, FALSE, 0)) ++count;
    EXPECT_EQ(count, 3);  // loop, inner, back (a leaf)
}

TEST_F(DirWindowTest, FolderRemovedOutsideLeavesTheTree) {
    Write("top.txt");
    Mkdir("gone");
    HWND w = Open();
    HWND tree = Data(w).treeList;
    int node = FindNode(Data(w).tree, "d:\\gone");
    ASSERT_NE(node, kNoNode);
    // Removed after the tree was read, so the node is still listed when it is selected.
    std::filesystem::remove_all(std::filesystem::path(d_) / "gone");
    SendMessage(tree, LB_SETCURSEL, Data(w).tree.nodes[node].listPos, 0);
    SendMessage(w, WM_COMMAND, IDC_DIR_TREE, MAKELPARAM(tree, LBN_SELCHANGE));
    EXPECT_EQ(FindNode(Data(w).tree, "d:\\gone"), kNoNode);
    EXPECT_EQ(Items(Data(w).fileList), std::vector<std::string>{"top.txt"});
    EXPECT_EQ(SendMessage(tree, LB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(DirWindowTest, ChangesOnDiskRefreshTheListKeepingTheSelection) {
    Write("a.txt");
    Write("b.txt");
    HWND w = Open();
    Select(w, {1});
    Write("c.txt");
    std::filesystem::remove(std::filesystem::path(d_) / "a.txt");
    h_->wait(1500);
    EXPECT_EQ(Items(Data(w).fileList), (std::vector<std::string>{"b.txt", "c.txt"}));
    EXPECT_GT(SendMessage(Data(w).fileList, LB_GETSEL, 0, 0), 0);  // b.txt still selected
}

// ---- Drive bar -------------------------------------------------------------------------------

TEST_F(DirWindowTest, DriveBarRowsFollowTheWidth) {
    HWND w = Open();
    BITMAP bm{};
    ASSERT_TRUE(g_app.bitmaps[BMP_HARDDISK]);
    GetObject(g_app.bitmaps[BMP_HARDDISK], sizeof bm, &bm);
    int drives = EnumDrives();
    // Narrower than two buttons: one button per row, never zero.
    EXPECT_EQ(DriveBarHeight(bm.bmWidth + 30), 24 * drives);
    EXPECT_EQ(DriveBarHeight(1), 24 * drives);
    EXPECT_EQ(DriveBarHeight(4000), 24);
    (void)w;
}

TEST_F(DirWindowTest, DriveBarClickSwitchesDoubleClickOpens) {
    Write("x.txt");
    // Relative to the directory behind D:, this reaches the one behind E:.
    Write("../E/e.txt");
    HWND w = Open();
    HWND bar = Data(w).driveBar;
    BITMAP bm{};
    GetObject(g_app.bitmaps[BMP_HARDDISK], sizeof bm, &bm);
    EnumDrives();
    int eIndex = 0;
    for (int i = 0; g_driveList[i] != kDriveListEnd; ++i)
        if (g_driveList[i] == 'E') eIndex = i;
    // The bar starts 5 pixels in, and 4 more land inside the button. With a 20-pixel bitmap and
    // index 2 that is 5 + 2 * 44 + 4 = 97.
    POINT e{5 + eIndex * (bm.bmWidth + 24) + 4, 10};
    ClientToScreen(bar, &e);
    h_->dblclick(e.x, e.y);
    h_->wait(1000);
    HWND second = FindDirWindow("E:\\");
    ASSERT_TRUE(second);
    EXPECT_NE(second, w);
    EXPECT_STRCASEEQ(Data(w).tree.nodes[0].path, "d:\\");  // the clicked window stays on D:
    // A single click on E: from the D: window brings the E: window forward.
    SendMessage(g_app.mdiClient, WM_MDIACTIVATE, (WPARAM)w, 0);
    // The screen point computed earlier still fits, provided the D: window has not moved.
    h_->click(e.x, e.y);
    h_->wait(1000);
    EXPECT_EQ((HWND)SendMessage(g_app.mdiClient, WM_MDIGETACTIVE, 0, 0), second);
}

// ---- Splitter --------------------------------------------------------------------------------

TEST_F(DirWindowTest, SplitterDragsKeysAndEdges) {
    HWND w = Open();
    ShowWindow(w, SW_MAXIMIZE);
    h_->pump();
    MakeDirCurrent(w);
    RECT s = g_dirLayout.splitter;
    POINT a{s.left + 1, (s.top + s.bottom) / 2};
    POINT b{a.x + 100, a.y};
    ClientToScreen(w, &a);
    ClientToScreen(w, &b);
    int before = g_dirLayout.files.left;
    h_->drag(a.x, a.y, b.x, b.y);
    MakeDirCurrent(w);
    EXPECT_EQ(g_dirLayout.files.left, before + 100);
    // Far left: three scroll-bar heights.
    POINT far{-500, a.y};
    // The first drag moved the splitter, so the grab point is taken from the new layout.
    s = g_dirLayout.splitter;
    a = POINT{s.left + 1, (s.top + s.bottom) / 2};
    ClientToScreen(w, &a);
    h_->drag(a.x, a.y, 0, a.y);
    MakeDirCurrent(w);
    RECT client;
    GetClientRect(w, &client);
    // The drag went much further left, and the position stopped at this minimum.
    EXPECT_EQ(Data(w).splitPos, 3 * GetSystemMetrics(SM_CYHSCROLL));
    (void)far;
    // Beyond the right edge: nothing changes.
    int kept = Data(w).splitPos;
    s = g_dirLayout.splitter;
    a = POINT{s.left + 1, (s.top + s.bottom) / 2};
    POINT right{client.right + 50, a.y};
    ClientToScreen(w, &a);
    ClientToScreen(w, &right);
    h_->drag(a.x, a.y, right.x, right.y);
    EXPECT_EQ(Data(w).splitPos, kept);
    // Resizing keeps the dragged width.
    ShowWindow(w, SW_RESTORE);
    h_->pump();
    MakeDirCurrent(w);
    EXPECT_EQ(g_dirLayout.splitter.left, kept);
}

TEST_F(DirWindowTest, SplitterArrowsMoveFourPixelsAndEnterKeeps) {
    HWND w = Open();
    h_->pump();
    MakeDirCurrent(w);
    int before = g_dirLayout.splitter.left;
    HWND splitter = Data(w).splitter;
    // The button press starts tracking that lasts until Enter, so the keys have to be fed while
    // SendMessage is still running.
    h_->modal(
        [&] {
            SendMessage(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 20));
            return 0;
        },
        {"key Right", "key Right", "key Right", "key Left", "key Enter"});
    MakeDirCurrent(w);
    // Three steps right and one left leave two steps of 4 pixels, so 8. The file list starts 4
    // pixels beyond the splitter's left edge, hence 12 below.
    EXPECT_EQ(Data(w).splitPos, before + 8);
    EXPECT_EQ(g_dirLayout.files.left, before + 12);
}

}  // namespace
