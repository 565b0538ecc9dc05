// Deletion: files (read-only ones asked twice), directories empty and not, Delete Deep with its
// per-file questions, links, the shown directory, hidden files, and the Sum that counts them.
#include "dirs/dir_delete.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "dir_fixture.h"
#include "dirs/dir_layout.h"
#include "dirs/dir_window.h"
#include "viewer/doc_windows.h"

namespace {

using quen_test::Box;
using quen_test::DirFixture;

namespace fs = std::filesystem;

// Files are made and checked through the host path in d_, while the code under test is given DOS
// paths on D:. The base fixture answers Yes to every message box and records it in boxes_, so a
// test replaces answer_ only where a question is to be refused.
class DeleteTest : public DirFixture {
protected:
    void MakeReadOnly(const std::string &rel) { chmod((fs::path(d_) / rel).c_str(), 0444); }
    bool WritableByOwner(const std::string &rel) {
        struct stat st;
        return stat((fs::path(d_) / rel).c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
    }
    // Runs Delete Deep on a directory (through RemoveDir) answering its dialog by `lines`.
    void DeleteDeep(HWND w, const char *dir, std::vector<std::string> lines) {
        h_->modal(
            [&] {
                RemoveDir(w, dir, TRUE);
                return 0;
            },
            lines);
    }
};

TEST_F(DeleteTest, ReadOnlyFileAsksTwiceAndNoKeepsIt) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser may write every file";
    Write("ro.txt");
    MakeReadOnly("ro.txt");
    HWND w = Open();
    // Yes to the deletion itself and No to the read-only question, so it is the second answer that
    // keeps the file.
    answer_ = [](const Box &b) { return b.caption == "Change Attribute?" ? IDNO : IDYES; };
    // Zero comes back both when the user keeps the file and when it goes, as the second call below
    // shows; only the disk and the list tell the two apart.
    EXPECT_EQ(EraseFile(w, "D:\\ro.txt", 0, 0), 0);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].caption, "Delete");
    EXPECT_EQ(boxes_[1].text, "File D:\\ro.txt\nis marked Read-Only.\nDelete anyway?");
    EXPECT_TRUE(Exists("ro.txt"));
    EXPECT_FALSE(WritableByOwner("ro.txt"));
    EXPECT_EQ(Items(Data(w).fileList), std::vector<std::string>{"ro.txt"});
    answer_ = [](const Box &) { return IDYES; };
    EXPECT_EQ(EraseFile(w, "D:\\ro.txt", 0, 0), 0);
    EXPECT_FALSE(Exists("ro.txt"));
    EXPECT_TRUE(Items(Data(w).fileList).empty());
}

TEST_F(DeleteTest, DeletedFileLeavesTheListAndTheTotals) {
    Write("a.txt", "12345");
    Write("b.txt", "1");
    HWND w = Open();
    // The 6 is 5 bytes in a.txt and 1 in b.txt; once a.txt goes the total must fall to 1 without
    // the window being opened again.
    EXPECT_EQ(Data(w).totalBytes, 6);
    EXPECT_EQ(EraseFile(w, "D:\\a.txt", 1, 0), 0);
    EXPECT_EQ(Items(Data(w).fileList), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(Data(w).totalBytes, 1);
    // A missing file: the error, with the path as caption.
    boxes_.clear();
    EXPECT_NE(EraseFile(w, "D:\\a.txt", 1, 0), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "D:\\a.txt");
}

TEST_F(DeleteTest, EmptyDirectoryGoesNonEmptyOpensDeleteDeep) {
    Mkdir("empty");
    Write("full/a.txt");
    HWND w = Open();
    // The line must be in the tree beforehand, or its absence after the removal would prove
    // nothing.
    ASSERT_NE(FindNode(Data(w).tree, "d:\\empty"), kNoNode);
    RemoveDir(w, "d:\\empty", TRUE);
    EXPECT_FALSE(Exists("empty"));
    EXPECT_EQ(FindNode(Data(w).tree, "d:\\empty"), kNoNode);
    // Not empty: Delete Deep, cancelled: nothing goes, "Could not remove".
    boxes_.clear();
    DeleteDeep(w, "d:\\full", {"key Enter"});
    EXPECT_TRUE(Exists("full/a.txt"));
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().text, "Could not remove d:\\full.");
}

TEST_F(DeleteTest, DeleteDeepKeepsSiblingsAndRemovesLinksOnly) {
    // s02x.txt begins with the name of the directory to go, so matching by bare prefix would take
    // it too. The hidden file would keep sub from being removed if the walk missed it, and lnk
    // leads to outside, whose file must survive.
    Write("tree/s02/a.txt");
    Write("tree/s02/sub/.hidden");
    Write("tree/s02x.txt");
    Write("outside/keep.txt");
    fs::create_directory_symlink(fs::path(d_) / "outside", fs::path(d_) / "tree/s02/lnk");
    HWND w = Open();
    g_confirmEachFile = FALSE;
    g_settings.ConfirmDelete = 0;
    DeleteDeep(w, "d:\\tree\\s02", {"key Alt+D"});
    EXPECT_FALSE(Exists("tree/s02"));
    EXPECT_TRUE(Exists("tree/s02x.txt"));
    EXPECT_TRUE(Exists("outside/keep.txt"));
}

TEST_F(DeleteTest, PerFileQuestionsOfferCancelOnlyFirst) {
    Write("t/a1.txt");
    Write("t/a2.txt");
    Write("t/a3.txt");
    HWND w = Open();
    g_settings.ConfirmDelete = 1;
    std::vector<UINT> types;
    answer_ = [&](const Box &b) {
        if (b.caption == "Delete?") {
            // The low four bits hold the button set; masking drops the icon and default-button
            // flags that share the value.
            types.push_back(b.type & 0x0F);
            return IDNO;
        }
        return IDYES;
    };
    DeleteDeep(w, "d:\\t", {"key Alt+D"});
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0], (UINT)MB_YESNOCANCEL);
    EXPECT_EQ(types[1], (UINT)MB_YESNO);
    EXPECT_EQ(types[2], (UINT)MB_YESNO);
    EXPECT_TRUE(Exists("t/a1.txt"));  // No kept them, so the directory stays
    EXPECT_EQ(boxes_.back().text, "Could not remove d:\\t.");
}

TEST_F(DeleteTest, RemovingTheShownDirectoryListsItsParent) {
    Write("p/top.txt");
    Mkdir("p/child");
    HWND w = Open("D:\\p\\child");
    EXPECT_STRCASEEQ(g_dir.path, "d:\\p\\child");
    RemoveDir(w, "d:\\p\\child", TRUE);
    EXPECT_FALSE(Exists("p/child"));
    // With the shown directory gone the window moves up to p, whose path is kept with a closing
    // backslash, and the file list now shows that folder.
    EXPECT_STRCASEEQ(g_dir.path, "d:\\p\\");
    EXPECT_EQ(Items(Data(w).fileList), std::vector<std::string>{"top.txt"});
}

TEST_F(DeleteTest, DriveRootIsRefused) {
    HWND w = Open();
    RemoveDir(w, "D:\\", TRUE);
    // A single box although ConfirmDelete is on: the root is refused without a question first.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Could not remove D:\\.");
}

TEST_F(DeleteTest, SumCountsHiddenFilesAndEveryDirectory) {
    Write("s/a.txt", "123");
    Write("s/d1/.h", "12");
    Write("s/d1/d2/b", "1");
    // The link points back to s, so a walk that followed it would come round to the same files
    // again; the sum 3 + 2 + 1 = 6 bytes counts each file once.
    fs::create_directory_symlink(fs::path(d_) / "s", fs::path(d_) / "s/d1/loop");
    TreeCounts c;
    ASSERT_EQ(CountTree("d:\\s", &c), 0);
    EXPECT_EQ(c.files, 3u);
    EXPECT_EQ(c.dirs, 3u);
    EXPECT_EQ(c.bytes, 6);
}

TEST_F(DeleteTest, MaskInTheNameFieldDeletesNothing) {
    Write("a.txt");
    HWND w = Open();
    // The mask would match a.txt, so using the field's text as a pattern would delete it.
    SetWindowText(Data(w).filespecBox, "*.*");
    SetFocus(Data(w).filespecBox);
    DirDelete(w, GetFocus());
    EXPECT_TRUE(Exists("a.txt"));
}

TEST_F(DeleteTest, OddNamesListDistinctlyAndEachDeletesItsOwnFile) {
    // Names easily confused or altered on the way: two differing only in case, a line break, a
    // control character, a byte that is not valid UTF-8, a DOS wildcard, and one of 255 bytes.
    const std::vector<std::string> names = {"Twin",   "tWIN",  "new\nline",          "ctl\x01",
                                            "hi\xff", "st*ar", std::string(255, 'n')};
    for (const std::string &n : names) Write("odd/" + n, n);
    HWND w = Open("D:\\odd");
    std::vector<std::string> listed = Items(Data(w).fileList);
    ASSERT_EQ(listed.size(), names.size());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(std::unique(listed.begin(), listed.end()), listed.end());
    g_settings.ConfirmDelete = 0;
    size_t left = names.size();
    for (const std::string &l : listed) {
        EXPECT_EQ(EraseFile(w, ("D:\\odd\\" + l).c_str(), 1, 0), 0) << l;
        size_t now = (size_t)std::distance(fs::directory_iterator(fs::path(d_) / "odd"),
                                           fs::directory_iterator());
        // One file fewer after each call: a name taken as a pattern could remove more, and one
        // that led nowhere would remove none.
        EXPECT_EQ(now, --left) << l;
    }
}

TEST_F(DeleteTest, DeleteDeepClosesViewsAndEveryWindowLosesTheLine) {
    Write("v/s02/a.txt", "line one\n");
    Write("v/keep.txt");
    HWND first = Open("D:\\v");
    ASSERT_TRUE(OpenDirWindowAt("D:\\", TRUE, TRUE, nullptr));
    HWND second = g_dir.window;
    ASSERT_NE(first, second);
    ASSERT_TRUE(OpenFileInView("D:\\v\\s02\\a.txt"));
    h_->pump();
    int index = 0;
    ASSERT_TRUE(NextDocWindow(&index, VIEW_CLASS));
    // Both trees must hold the s02 line before the deletion, so that losing it in the window that
    // did not ask for it is a real change.
    for (HWND w : {first, second}) {
        MakeDirCurrent(w);
        ShowPath(Data(w).tree, Data(w).treeList, "d:\\v\\s02");
        ASSERT_NE(FindNode(Data(w).tree, "d:\\v\\s02"), kNoNode);
    }
    g_settings.ConfirmDelete = 0;
    DeleteDeep(first, "d:\\v\\s02", {"key Alt+D"});
    h_->pump();
    EXPECT_FALSE(Exists("v/s02"));
    EXPECT_TRUE(Exists("v/keep.txt"));
    // The index is passed by address and may have moved, so the search starts from 0 again.
    index = 0;
    EXPECT_FALSE(NextDocWindow(&index, VIEW_CLASS));
    for (HWND w : {first, second}) EXPECT_EQ(FindNode(Data(w).tree, "d:\\v\\s02"), kNoNode);
}

}  // namespace
