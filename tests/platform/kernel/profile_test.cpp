// Profile semantics: defaults, case, duplicate keys, enumeration, writes that keep the rest of
// the file, deletion, malformed input and the atomic replacement.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/mount.h>

#include <cstring>
#include <filesystem>

#include "platform/kernel/kernel_fixture.h"
#include "platform/kernel/problems.h"

namespace {

// Tests reading and writing of INI files by comparing both the API's answers and the exact bytes
// on the host disk. Most tests write a file with the fixture's Write, call the profile functions
// by DOS name, then look at the result through Get or Read. The write tests cover success, where
// unrelated text must survive, and refusal, where the old file must stay whole, the user must be
// told once and no temporary file may remain. Tests that take away permissions give them back
// before they end.
class ProfileTest : public KernelTest {
protected:
    std::string ini() { return windir + "/QUEN.INI"; }
    // The buffer is filled with X first, so the terminator found by strlen must come from the call
    // itself, and the returned count must agree with it. The size passed may be smaller than the
    // real buffer to test truncation, but must not exceed 512.
    std::string Get(const char *sec, const char *key, const char *def = "dflt", int size = 256) {
        char buf[512];
        std::memset(buf, 'X', sizeof buf);
        int n = GetPrivateProfileString(sec, key, def, buf, size, "QUEN.INI");
        EXPECT_EQ(n, (int)std::strlen(buf));
        return buf;
    }
};

TEST_F(ProfileTest, ReadsWithWindowsRules) {
    Write(ini(),
          "; leading comment\n"
          "[QUEN for Windows]\n"
          "  Window = 1 2 3 4  \n"
          "window=second\n"
          "Empty=\n"
          "noequals line\n"
          "[Masks]\r\n"
          "Mask1=*.TXT\r\n");
    struct Case {
        const char *sec, *key, *want;
    } cases[] = {
        {"QUEN for Windows", "Window", "1 2 3 4"},  // trimmed
        {"quen FOR windows", "WINDOW", "1 2 3 4"},  // no case; first duplicate wins
        {"QUEN for Windows", "Empty", ""},          // present but empty: not the default
        {"QUEN for Windows", "Missing", "dflt"},
        {"Nowhere", "Window", "dflt"},
        {"masks", "mask1", "*.TXT"},  // CRLF lines
        {"QUEN for Windows", "noequals line", "dflt"},
    };
    for (const auto &c : cases) EXPECT_EQ(Get(c.sec, c.key), c.want) << c.sec << "/" << c.key;
    // A null default acts as an empty string.
    EXPECT_EQ(Get("Nowhere", "k", nullptr), "");
    // A missing file gives the default too.
    char buf[32];
    EXPECT_EQ(GetPrivateProfileString("a", "b", "zz", buf, sizeof buf, "NOSUCH.INI"), 2);
    EXPECT_STREQ(buf, "zz");
}

TEST_F(ProfileTest, TruncatesToTheBuffer) {
    Write(ini(), "[S]\nK=abcdefghij\n");
    // A size of 5 leaves room for four characters and the terminator.
    EXPECT_EQ(Get("S", "K", "", 5), "abcd");
}

TEST_F(ProfileTest, EnumeratesKeysAndSections) {
    Write(ini(),
          "[Special Types]\nexe=1\nEXE=2\n;c=3\ndll=4\n[Other]\nx=1\n[Special Types]\nlate=1\n");
    char buf[64];
    int n = GetPrivateProfileString("special types", nullptr, "", buf, sizeof buf, "QUEN.INI");
    // The count leaves out the final NUL: "exe" and "dll" with their own NULs make 8, so n + 1
    // takes in the closing one as the ninth byte. The repeated EXE, the comment line and the keys
    // of the second section with the same name are not listed.
    EXPECT_EQ(std::string(buf, (size_t)n + 1), std::string("exe\0dll\0\0", 9));
    n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, "QUEN.INI");
    // Unlike keys, repeated section names are all listed: 14 + 6 + 14 bytes, plus the closing NUL,
    // make 35.
    EXPECT_EQ(std::string(buf, (size_t)n + 1),
              std::string("Special Types\0Other\0Special Types\0\0", 35));
    // Too small a buffer: the list is cut and still ends in two NULs.
    n = GetPrivateProfileString("special types", nullptr, "", buf, 6, "QUEN.INI");
    // A cut list returns the size minus two, here 6 - 2 = 4, which leaves bytes 4 and 5 for the
    // two NULs.
    EXPECT_EQ(n, 4);
    EXPECT_EQ(buf[4], 0);
    EXPECT_EQ(buf[5], 0);
}

TEST_F(ProfileTest, ReadsIntegers) {
    Write(ini(), "[S]\nA=42\nB= 17 apples\nC=apples\nD=\nE=-3\nF=4294967295\n");
    // Leading digits count and the rest is ignored, so " 17 apples" is 17. A value with no number,
    // or an empty one, yields the default 99, just as a missing key does. Negative numbers wrap
    // into the unsigned result.
    struct Case {
        const char *key;
        UINT want;
    } cases[] = {{"A", 42},       {"B", 17},          {"C", 99}, {"D", 99},
                 {"E", (UINT)-3}, {"F", 4294967295u}, {"Z", 99}};
    for (const auto &c : cases)
        EXPECT_EQ(GetPrivateProfileInt("s", c.key, 99, "QUEN.INI"), c.want) << c.key;
}

TEST_F(ProfileTest, WritesKeepEverythingElse) {
    const std::string original =
        "; my settings\r\n[QUEN for Windows]\r\nWindow=1 2 3 4\r\n; note\r\nDummy=1\r\n\r\n"
        "[Masks]\r\nMask1=*.C\r\n";
    Write(ini(), original);
    ASSERT_TRUE(WritePrivateProfileString("quen for windows", "WINDOW", "5 6 7 8", "QUEN.INI"));
    // The key takes the spelling of the caller while the section header keeps its own, and the
    // CRLF line ends stay.
    EXPECT_EQ(Read(ini()),
              "; my settings\r\n[QUEN for Windows]\r\nWINDOW=5 6 7 8\r\n; note\r\nDummy=1\r\n\r\n"
              "[Masks]\r\nMask1=*.C\r\n");
    ASSERT_TRUE(WritePrivateProfileString("QUEN for Windows", "New", "x", "QUEN.INI"));
    // A new key goes after the last key of its section, before the blank line that separates it
    // from the next one.
    EXPECT_EQ(Read(ini()),
              "; my settings\r\n[QUEN for Windows]\r\nWINDOW=5 6 7 8\r\n; "
              "note\r\nDummy=1\r\nNew=x\r\n\r\n"
              "[Masks]\r\nMask1=*.C\r\n");
    // A null value deletes one key; a null key, as in the next call, deletes the section together
    // with its header.
    ASSERT_TRUE(WritePrivateProfileString("QUEN for Windows", "Dummy", nullptr, "QUEN.INI"));
    ASSERT_TRUE(WritePrivateProfileString("Masks", nullptr, nullptr, "QUEN.INI"));
    EXPECT_EQ(Read(ini()),
              "; my settings\r\n[QUEN for Windows]\r\nWINDOW=5 6 7 8\r\n; note\r\nNew=x\r\n\r\n");
    ASSERT_TRUE(WritePrivateProfileString("Fresh", "k", "v", "QUEN.INI"));
    EXPECT_EQ(Get("fresh", "K"), "v");
    // Deleting what is not there changes nothing.
    std::string before = Read(ini());
    ASSERT_TRUE(WritePrivateProfileString("Nope", nullptr, nullptr, "QUEN.INI"));
    ASSERT_TRUE(WritePrivateProfileString("Fresh", "nope", nullptr, "QUEN.INI"));
    EXPECT_EQ(Read(ini()), before);
}

TEST_F(ProfileTest, CreatesFileAndLeavesNoTemporaries) {
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "V", "NEW.INI"));
    EXPECT_EQ(Read(windir + "/NEW.INI"), "[S]\nK=V\n");
    DIR *d = opendir(windir.c_str());
    while (dirent *e = readdir(d))
        EXPECT_EQ(std::string(e->d_name).find(".NEW.INI."), std::string::npos);
    closedir(d);
    // A file named by a DOS path on another drive.
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "V", "D:\\OTHER.INI"));
    EXPECT_EQ(Read(ddir + "/OTHER.INI"), "[S]\nK=V\n");
}

TEST_F(ProfileTest, FailedWriteKeepsTheOldFile) {
    // Permission bits do not stop root, so the write would succeed and the test would prove
    // nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    Write(ini(), "[S]\nK=old\n");
    // The file itself stays writable. Only the directory refuses new entries, which is enough to
    // fail a write that goes through a temporary file and a rename.
    chmod(windir.c_str(), 0555);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "new", "QUEN.INI"));
    // The check in between is an EXPECT, which does not leave the test, so this line is reached
    // even when it fails.
    chmod(windir.c_str(), 0755);
    EXPECT_EQ(Read(ini()), "[S]\nK=old\n");
}

// Problems told so far that name `path`.
int ProblemsNaming(const std::string &path) {
    int n = 0;
    // Each problem adds at most 1, however often its text names the path.
    for (const std::string &t : plat::ReportedProblems()) n += t.find(path) != std::string::npos;
    return n;
}

// A file over the read cap was read only in part: rewriting it would cut it.
TEST_F(ProfileTest, OversizedFileIsNeverRewritten) {
    // The 10 leading bytes and 16 MiB of filler push [Tail] past the cap, so a rewrite from the
    // part that was read would lose it.
    std::string big = "[S]\nK=old\n" + std::string(16u << 20, ';') + "\n[Tail]\nK=end\n";
    Write(ini(), big);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "new", "QUEN.INI"));
    EXPECT_FALSE(WritePrivateProfileString("New", "K", "v", "QUEN.INI"));
    EXPECT_EQ(std::filesystem::file_size(ini()), big.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing two 16 MiB strings.
    EXPECT_TRUE(Read(ini()) == big) << "the file changed";
    EXPECT_EQ(ProblemsNaming(ini()), 1) << "told not once";
    // A file of exactly the cap is whole, and is written.
    std::string cap = "[S]\nK=old\n";
    // The 10 bytes already there, the filler and the last newline add up to exactly 16 MiB.
    cap += std::string((16u << 20) - cap.size() - 1, ';') + "\n";
    Write(ini(), cap);
    EXPECT_TRUE(WritePrivateProfileString("S", "K", "new", "QUEN.INI"));
    EXPECT_EQ(Get("S", "K"), "new");
}

TEST_F(ProfileTest, ReadOnlyProfileIsNotWritten) {
    Write(ini(), "[S]\nK=old\n");
    // The directory stays writable, so a rename could still replace the file; the refusal has to
    // come from the file's own mode. There is no skip for root here, so it must hold for root as
    // well.
    chmod(ini().c_str(), 0444);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "new", "QUEN.INI"));
    EXPECT_EQ(Read(ini()), "[S]\nK=old\n");
    struct stat st;
    ASSERT_EQ(stat(ini().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(ProblemsNaming(ini()), 1);
    chmod(ini().c_str(), 0644);
}

TEST_F(ProfileTest, WritesThroughALinkAndRefusesADanglingOne) {
    std::string real = ddir + "/real.ini";
    Write(real, "[S]\nK=old\n");
    chmod(real.c_str(), 0640);
    ASSERT_EQ(symlink(real.c_str(), ini().c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "new", "QUEN.INI"));
    struct stat st;
    // lstat looks at the link itself, while the stat below follows it to check that the target
    // kept its mode 0640.
    ASSERT_EQ(lstat(ini().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    EXPECT_EQ(Read(real), "[S]\nK=new\n");
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    for (const std::string &dir : {ddir, windir})
        for (auto &e : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string()[0] == '.', false) << e.path();

    unlink(ini().c_str());
    ASSERT_EQ(symlink((ddir + "/gone.ini").c_str(), ini().c_str()), 0);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "new", "QUEN.INI"));
    ASSERT_EQ(lstat(ini().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_FALSE(std::filesystem::exists(ddir + "/gone.ini"));
    // The problem names the link, not its missing target. A count of 1 also shows that the
    // successful write before it reported nothing.
    EXPECT_EQ(ProblemsNaming(ini()), 1);
}

// A full disk: a small tmpfs (where this process may mount one) holding the profile, filled to
// the last byte. The write fails, says so, and the file stays as it was.
TEST_F(ProfileTest, FullDiskLeavesTheProfileIntact) {
    std::string mnt = ddir + "/small";
    mkdir(mnt.c_str(), 0755);
    if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    // The destructor detaches the mount however the test ends, including the early return of a
    // failed ASSERT.
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{mnt};
    std::string path = mnt + "/FULL.INI";
    std::string before = "[S]\nK=old\n" + std::string(20000, ';') + "\n";
    Write(path, before);
    {
        // Fill what is left: big writes, then single bytes, until the disk refuses.
        int fd = open((mnt + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::string chunk(4096, 'x');
        // A write may be cut short when space runs low and still return a positive count, so the
        // loop goes on until nothing more fits.
        while (write(fd, chunk.data(), chunk.size()) > 0) {}
        while (write(fd, "x", 1) == 1) {}
        close(fd);
    }
    EXPECT_FALSE(
        WritePrivateProfileString("S", "K", "a much longer new value", "D:\\SMALL\\FULL.INI"));
    EXPECT_EQ(Read(path), before);
    EXPECT_EQ(ProblemsNaming(path), 1);
    int hidden = 0;
    for (auto &e : std::filesystem::directory_iterator(mnt))
        hidden += e.path().filename().string()[0] == '.';
    EXPECT_EQ(hidden, 0) << "a temporary file was left";
}

TEST_F(ProfileTest, MalformedInputNeverCrashes) {
    std::string junk = "[unclosed\n=novalue\n[]\n\x01\x02\xff\xfe=\x80\n";
    // The explicit length 6 keeps the zero bytes, at which a plain literal would end.
    junk += std::string("\0\0[S]\0", 6) + "\n";
    junk += std::string(100000, '[') + "\n[S]\nLong=" + std::string(200000, 'a') + "\nK=ok\n";
    Write(ini(), junk);
    EXPECT_EQ(Get("S", "K"), "ok");
    // Get passes a size of 256, so 255 of the 200000 characters come back.
    EXPECT_EQ(Get("S", "Long").size(), 255u);
    EXPECT_EQ(Get("unclosed", "x"), "dflt");
    char buf[16];
    GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, "QUEN.INI");
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "new", "QUEN.INI"));
    EXPECT_EQ(Get("S", "K"), "new");
    EXPECT_EQ(Read(ini()).size(), junk.size() + 1);  // only "ok" -> "new" changed
}

TEST_F(ProfileTest, WinIniHasDefaults) {
    char buf[128];
    GetProfileString("windows", "Programs", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "com exe bat pif");
    GetProfileString("windows", "device", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "PDF,PDF,QUEN Print");
    GetProfileString("PrinterPorts", "PDF", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "PDF,QUEN Print,15,45");
    GetProfileString("Extensions", "txt", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "Notepad.exe ^.txt");
    // The user's own WIN.INI is never replaced.
    Write(windir + "/WIN.INI", "[windows]\nPrograms=exe\n");
    // Configuring again acts as a second start, now with a WIN.INI already present that must be
    // kept.
    Configure();
    GetProfileString("windows", "Programs", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "exe");
}

}  // namespace
