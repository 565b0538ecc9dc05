// The kernel's file calls: replacing a file whole (the target is either intact or wholly
// replaced, whatever fails on the way, keeps its mode, is reached through a symlink, and a
// read-only one is refused), and host files that are no regular files (a FIFO, which would
// block an open for ever, a device reached through a link, a directory): none opens.
#include <dirent.h>
#include <sys/stat.h>

#include "kernel_fixture.h"
#include "platform/kernel/kernel_internal.h"
#include "platform/kernel/memory_internal.h"

namespace {

// Drives the replace calls the way a program saving a file would, on drive D: of the fixture, and
// reads the host folder back to see what survived. Replace runs the whole sequence:
// _lcreat_replace, _lwrite, _lcommit, then _lclose_replace with the verdict on the earlier steps.
// Faults set through SetFileFaultForTests break one step at a time. The later tests cover a local
// heap growing to its limit and which host files _lopen accepts.
class ReplaceTest : public KernelTest {
protected:
    // Writes text over D:\T.TXT through the replace calls; true when it took the target's place.
    bool Replace(const std::string &text, const char *dos = "D:\\T.TXT") {
        HFILE f = _lcreat_replace(dos);
        if (f == HFILE_ERROR) return false;
        // A short write skips the commit, and ok then tells _lclose_replace to give up the new
        // text. The close runs in both cases, because it also ends the use of the handle.
        bool ok = _lwrite(f, text.data(), (UINT)text.size()) == text.size() && _lcommit(f);
        return _lclose_replace(f, ok) == 0 && ok;
    }
    // Counts hidden entries too, so a temporary file left behind shows up. Only "." and ".." are
    // passed over: a dot name counts when its second character exists and is not a dot.
    int Entries() {
        int n = 0;
        DIR *d = opendir(ddir.c_str());
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.' || (e->d_name[1] && e->d_name[1] != '.')) ++n;
        closedir(d);
        return n;
    }
};

}  // namespace

TEST_F(ReplaceTest, FaultsLeaveTheTargetIntactAndNoTemporaryFile) {
    struct Case {
        plat::FileFault fault;
        const char *name;
    } cases[] = {{plat::FileFault::ShortWrite, "short write"},
                 {plat::FileFault::Flush, "failed flush"},
                 {plat::FileFault::Rename, "failed rename"}};
    for (const Case &c : cases) {
        // Written anew in each round, so every fault starts from the same old contents.
        Write(ddir + "/t.txt", "old text\r\n");
        plat::SetFileFaultForTests(c.fault);
        EXPECT_FALSE(Replace("new text, longer than the old\r\n")) << c.name;
        // The fault is switched off before anything else touches files, so it cannot reach the
        // next round or test.
        plat::SetFileFaultForTests(plat::FileFault::None);
        EXPECT_EQ(Read(ddir + "/t.txt"), "old text\r\n") << c.name;
        EXPECT_EQ(Entries(), 1) << c.name << ": the hidden file is gone";
    }
}

TEST_F(ReplaceTest, AStopBeforeTheRenameLeavesTheOldFile) {
    Write(ddir + "/t.txt", "old");
    plat::SetFileFaultForTests(plat::FileFault::StopBeforeRename);
    EXPECT_FALSE(Replace("new"));
    plat::SetFileFaultForTests(plat::FileFault::None);
    // Only the contents are checked here, not the number of entries as in the fault test above.
    EXPECT_EQ(Read(ddir + "/t.txt"), "old");
}

TEST_F(ReplaceTest, ReplacesWholeKeepingTheModeAndFollowingASymlink) {
    Write(ddir + "/real.txt", "old");
    // 0640 is not what a new file gets under the common umask of 022 (that is 0644), so a mode
    // that was not carried over would be noticed.
    chmod((ddir + "/real.txt").c_str(), 0640);
    ASSERT_EQ(symlink("real.txt", (ddir + "/t.txt").c_str()), 0);
    ASSERT_TRUE(Replace("new contents"));
    struct stat st;
    // lstat looks at the link itself, where the stat below follows it to the real file.
    ASSERT_EQ(lstat((ddir + "/t.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(Read(ddir + "/real.txt"), "new contents");
    ASSERT_EQ(stat((ddir + "/real.txt").c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), 2);
}

TEST_F(ReplaceTest, ANewNameIsCreated) {
    ASSERT_TRUE(Replace("fresh", "D:\\NEW.TXT"));
    EXPECT_EQ(Read(ddir + "/NEW.TXT"), "fresh");
}

TEST_F(ReplaceTest, AReadOnlyTargetOrFolderIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write anything";
    Write(ddir + "/t.txt", "old");
    chmod((ddir + "/t.txt").c_str(), 0444);
    EXPECT_EQ(_lcreat_replace("D:\\T.TXT"), HFILE_ERROR);
    EXPECT_EQ(Read(ddir + "/t.txt"), "old");
    // The file is made writable again so that only the folder can cause the next refusal: mode
    // 0555 lets no new entry be made in it.
    chmod((ddir + "/t.txt").c_str(), 0644);
    chmod(ddir.c_str(), 0555);
    EXPECT_EQ(_lcreat_replace("D:\\T.TXT"), HFILE_ERROR);
    // Without write permission on the folder, TearDown could not delete what is in it.
    chmod(ddir.c_str(), 0755);
    EXPECT_EQ(Read(ddir + "/t.txt"), "old");
}

TEST_F(ReplaceTest, ASegmentHeapHoldsTheLargestEditText) {
    HGLOBAL seg = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1024);
    ASSERT_TRUE(LocalInit(seg, 0, 1024 - 16));
    HLOCAL h = LocalAllocIn(seg, LMEM_MOVEABLE, 1);
    ASSERT_TRUE(h);
    // The segment began with 1024 bytes, so it has to grow for this block to fit.
    EXPECT_TRUE(LocalReAllocIn(seg, h, 65536, LMEM_MOVEABLE)) << "65,535 bytes and the NUL";
    EXPECT_FALSE(LocalReAllocIn(seg, h, 70000, LMEM_MOVEABLE));
    // A refused reallocation leaves the block as it was, so the handle is still there to be freed.
    LocalFreeIn(seg, h);
    GlobalFree(seg);
}

namespace {

using FilesTest = KernelTest;

TEST_F(FilesTest, OnlyRegularFilesOpen) {
    Write(ddir + "/plain.txt", "text\n");
    ASSERT_EQ(mkfifo((ddir + "/pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", (ddir + "/zero").c_str()), 0);
    mkdir((ddir + "/sub").c_str(), 0755);
    HFILE f = _lopen("D:\\PLAIN.TXT", OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    char buf[8];
    // The file has 5 bytes and the buffer 8, so the read stops at the end of the file with a short
    // count.
    EXPECT_EQ(_lread(f, buf, sizeof buf), 5u);
    _lclose(f);
    for (const char *name : {"D:\\PIPE", "D:\\ZERO", "D:\\SUB"}) {
        EXPECT_EQ(_lopen(name, OF_READ | OF_SHARE_DENY_WRITE), HFILE_ERROR) << name;
        EXPECT_EQ(_lopen(name, OF_READWRITE), HFILE_ERROR) << name;
    }
}

}  // namespace
