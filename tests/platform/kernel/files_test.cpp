// The DOS file calls on host files that are no regular files: a FIFO (which would block an
// open for ever), a device reached through a link, a directory. None opens.
#include <sys/stat.h>

#include "platform/kernel/kernel_fixture.h"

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
    EXPECT_EQ(_lread(f, buf, sizeof buf), 5u);
    _lclose(f);
    for (const char *name : {"D:\\PIPE", "D:\\ZERO", "D:\\SUB"}) {
        EXPECT_EQ(_lopen(name, OF_READ | OF_SHARE_DENY_WRITE), HFILE_ERROR) << name;
        EXPECT_EQ(_lopen(name, OF_READWRITE), HFILE_ERROR) << name;
    }
}

}  // namespace
