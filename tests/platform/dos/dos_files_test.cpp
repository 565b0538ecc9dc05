// The DOS layer: 8.3 names and aliases, find-first/next with masks and attributes, nested
// searches, current directories per drive, attributes, directory operations, disk space,
// extended errors and path conversion.
#include <fcntl.h>
#include <sys/statvfs.h>

#include <cstring>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "platform/kernel/drive_table.h"
#include "platform/kernel/kernel_fixture.h"

namespace {

class DosTest : public KernelTest {
protected:
    void Touch(const std::string &rel, const std::string &text = "x") {
        Write(cdir + "/" + rel, text);
    }
    void Dir(const std::string &rel) { mkdir((cdir + "/" + rel).c_str(), 0755); }
    // name -> attribute of every entry a search returns.
    std::map<std::string, unsigned> List(const char *mask, unsigned attrib) {
        std::map<std::string, unsigned> out;
        find_t f;
        for (unsigned e = _dos_findfirst(mask, attrib, &f); e == 0; e = _dos_findnext(&f))
            out[f.name] = (unsigned char)f.attrib;
        return out;
    }
    std::vector<std::string> Names(const char *mask, unsigned attrib = _A_NORMAL) {
        std::vector<std::string> v;
        for (auto &kv : List(mask, attrib)) v.push_back(kv.first);
        return v;
    }
};

using V = std::vector<std::string>;

TEST_F(DosTest, HostNamesBecomeStableUniqueAliases) {
    for (const char *n : {"readme.txt", "README.TXT", "Readme.Txt", "a long file name.text",
                          "a long file name.tex2", "plus+sign.c", "x.tar.gz", ".bashrc", "ok.c"})
        Touch(n);
    V first = Names("C:\\*.*", _A_HIDDEN);
    EXPECT_EQ(first, (V{"ALONGF~1.TEX", "ALONGF~2.TEX", "BASHRC~1", "OK.C", "PLUS_S~1.C",
                        "README.TXT", "README~1.TXT", "README~2.TXT", "XTAR~1.GZ"}));
    // Stable across listings and after new names arrive.
    Touch("a long file name.tex0");
    V second = Names("C:\\*.*", _A_HIDDEN);
    for (const auto &n : first)
        EXPECT_NE(std::find(second.begin(), second.end(), n), second.end()) << n;
    EXPECT_EQ(second.size(), first.size() + 1);
    // The upper-case host name owns the plain name; an alias reaches its own host file.
    Write(cdir + "/readme.txt", "lower");
    Write(cdir + "/README.TXT", "upper");
    char host[512];
    ASSERT_TRUE(DosToHostPath("C:\\README.TXT", host, sizeof host));
    EXPECT_EQ(std::string(host), cdir + "/README.TXT");
    std::set<std::string> reached;
    for (const char *alias : {"C:\\README~1.TXT", "C:\\README~2.TXT"}) {
        ASSERT_TRUE(DosToHostPath(alias, host, sizeof host));
        reached.insert(host);
    }
    EXPECT_EQ(reached, (std::set<std::string>{cdir + "/Readme.Txt", cdir + "/readme.txt"}));
    HFILE h = _lopen("C:\\PLUS_S~1.C", OF_READ);
    EXPECT_NE(h, HFILE_ERROR);
    _lclose(h);
    EXPECT_EQ(_unlink("C:\\XTAR~1.GZ"), 0);
    EXPECT_NE(access((cdir + "/x.tar.gz").c_str(), F_OK), 0);
    char dos[170];
    ASSERT_TRUE(HostToDosPath((cdir + "/a long file name.text").c_str(), dos, sizeof dos));
    EXPECT_STREQ(dos, "C:\\ALONGF~2.TEX");  // ".tex2" sorts first
}

TEST_F(DosTest, LargeFolderIsListedWhole) {
    // More entries than one directory read returns: every one is listed once, and a file
    // added later shows up in the next listing.
    Dir("big");
    std::set<std::string> hostNames;
    for (int i = 0; i < 3000; ++i) {
        std::string n = "a rather long file name number " + std::to_string(i) + ".text";
        Touch("big/" + n);
        hostNames.insert(n);
    }
    auto listed = List("C:\\BIG\\*.*", _A_NORMAL);
    EXPECT_EQ(listed.size(), hostNames.size());
    std::set<std::string> reached;
    char host[512];
    for (const auto &kv : listed) {
        ASSERT_TRUE(DosToHostPath(("C:\\BIG\\" + kv.first).c_str(), host, sizeof host));
        reached.insert(std::string(host).substr(cdir.size() + 5));
    }
    EXPECT_EQ(reached, hostNames);
    Touch("big/zz.txt");
    EXPECT_EQ(List("C:\\BIG\\*.*", _A_NORMAL).count("ZZ.TXT"), 1u);
}

TEST_F(DosTest, MasksFollowDosRules) {
    for (const char *n : {"a.txt", "b.txt", "ab.c", "noext", "abc.txt"}) Touch(n);
    struct Case {
        const char *mask;
        V want;
    } cases[] = {
        {"C:\\*.*", {"A.TXT", "AB.C", "ABC.TXT", "B.TXT", "NOEXT"}},
        {"C:\\*.TXT", {"A.TXT", "ABC.TXT", "B.TXT"}},
        {"C:\\?.TXT", {"A.TXT", "B.TXT"}},
        {"C:\\A*.*", {"A.TXT", "AB.C", "ABC.TXT"}},
        {"C:\\*", {"NOEXT"}},
        {"C:\\*.", {"NOEXT"}},
        {"C:\\ab.c", {"AB.C"}},
        {"C:\\???.*", {"A.TXT", "AB.C", "ABC.TXT", "B.TXT"}},
        {"C:\\*.?", {"AB.C", "NOEXT"}},
    };
    for (const auto &c : cases) EXPECT_EQ(Names(c.mask), c.want) << c.mask;
}

TEST_F(DosTest, AttributesFilterHiddenSystemAndDirectories) {
    Touch("plain.txt");
    Touch(".hidden");
    Dir("sub");
    Touch("sub/inner.txt");
    Touch("ro.txt");
    chmod((cdir + "/ro.txt").c_str(), 0444);
    EXPECT_EQ(Names("C:\\*.*"), (V{"PLAIN.TXT", "RO.TXT"}));
    EXPECT_EQ(Names("C:\\*.*", _A_RDONLY | _A_ARCH), (V{"PLAIN.TXT", "RO.TXT"}));  // no restriction
    EXPECT_EQ(Names("C:\\*.*", _A_HIDDEN), (V{"HIDDEN~1", "PLAIN.TXT", "RO.TXT"}));
    auto all = List("C:\\*.*", _A_HIDDEN | _A_SYSTEM | _A_SUBDIR);
    EXPECT_EQ(all["SUB"], (unsigned)_A_SUBDIR);
    EXPECT_EQ(all["PLAIN.TXT"], (unsigned)_A_ARCH);
    EXPECT_EQ(all["HIDDEN~1"], (unsigned)(_A_ARCH | _A_HIDDEN));
    if (geteuid() != 0) {
        EXPECT_EQ(all["RO.TXT"], (unsigned)(_A_ARCH | _A_RDONLY));
    }
    EXPECT_EQ(all.count("."), 0u);  // no dots at a drive's root
    auto sub = List("C:\\SUB\\*.*", _A_SUBDIR);
    EXPECT_EQ(sub.size(), 3u);
    EXPECT_EQ(sub["."], (unsigned)_A_SUBDIR);
    EXPECT_EQ(sub[".."], (unsigned)_A_SUBDIR);
    // Attributes by path; setting read-only maps to the write permission.
    unsigned a = 0;
    ASSERT_EQ(_dos_setfileattr("C:\\PLAIN.TXT", _A_RDONLY), 0u);
    struct stat st;
    stat((cdir + "/plain.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_EQ(_dos_setfileattr("C:\\PLAIN.TXT", _A_ARCH), 0u);
    ASSERT_EQ(_dos_getfileattr("C:\\PLAIN.TXT", &a), 0u);
    EXPECT_EQ(a, (unsigned)_A_ARCH);
    ASSERT_EQ(_dos_getfileattr("C:\\.HIDDEN", &a), 2u);  // a host name is no DOS name
    ASSERT_EQ(_dos_getfileattr("C:\\HIDDEN~1", &a), 0u);
    EXPECT_TRUE(a & _A_HIDDEN);
}

TEST_F(DosTest, SearchesNestAndInterleave) {
    Dir("one");
    Dir("two");
    for (const char *n : {"one/a", "one/b", "one/c", "two/x", "two/y"}) Touch(n);
    find_t outer, inner1, inner2;
    std::vector<std::string> seen;
    ASSERT_EQ(_dos_findfirst("C:\\ONE\\*.*", 0, &inner1), 0u);
    ASSERT_EQ(_dos_findfirst("C:\\TWO\\*.*", 0, &inner2), 0u);
    ASSERT_EQ(_dos_findfirst("C:\\*.*", _A_SUBDIR, &outer), 0u);
    seen.push_back(inner1.name);
    seen.push_back(inner2.name);
    // A copied buffer (a walker node that moved) continues the same search.
    find_t moved;
    std::memcpy(&moved, &inner1, sizeof moved);
    ASSERT_EQ(_dos_findnext(&moved), 0u);
    seen.push_back(moved.name);
    ASSERT_EQ(_dos_findnext(&inner2), 0u);
    seen.push_back(inner2.name);
    ASSERT_EQ(_dos_findnext(&moved), 0u);
    seen.push_back(moved.name);
    EXPECT_EQ(_dos_findnext(&inner2), 18u);
    EXPECT_EQ(_dos_findnext(&moved), 18u);
    EXPECT_EQ(seen, (V{"A", "X", "B", "Y", "C"}));
    EXPECT_STREQ(outer.name, "ONE");
    ASSERT_EQ(_dos_findnext(&outer), 0u);
    EXPECT_STREQ(outer.name, "TWO");
    dos_find_close(&outer);
    EXPECT_EQ(_dos_findnext(&outer), 18u);
}

TEST_F(DosTest, FindReportsSizeTimeAndLargeSizes) {
    Touch("five.txt", "12345");
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    struct tm t = {};
    t.tm_year = 95, t.tm_mon = 5, t.tm_mday = 17, t.tm_hour = 13, t.tm_min = 45, t.tm_sec = 30,
    t.tm_isdst = -1;
    times[1].tv_sec = mktime(&t);
    utimensat(AT_FDCWD, (cdir + "/five.txt").c_str(), times, 0);
    std::string big = cdir + "/big.bin";
    int fd = open(big.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_EQ(ftruncate(fd, 5000000000ll), 0);  // sparse
    close(fd);
    find_t f;
    ASSERT_EQ(_dos_findfirst("C:\\FIVE.TXT", 0, &f), 0u);
    EXPECT_EQ((DWORD)f.size, 5u);
    EXPECT_EQ((WORD)f.wr_date, (WORD)((15 << 9) | (6 << 5) | 17));
    EXPECT_EQ((WORD)f.wr_time, (WORD)((13 << 11) | (45 << 5) | 15));
    ASSERT_EQ(_dos_findfirst("C:\\BIG.BIN", 0, &f), 0u);
    EXPECT_EQ(dos_find_size64(&f), 5000000000ll);
    EXPECT_EQ((DWORD)f.size, 0xFFFFFFFFu);
}

// A lazy find returns what a full one does; files come without their status until asked,
// directories and links with it, and every entry when the listing gives no types.
TEST_F(DosTest, LazyFindLeavesOnlyFilesStatusUnread) {
    Dir("lazy");
    const std::string dir = cdir + "/lazy";
    Touch("lazy/five.txt", "12345");
    Touch("lazy/ro.txt", "1");
    chmod((dir + "/ro.txt").c_str(), 0444);
    Touch("lazy/.hidden", "22");
    Dir("lazy/sub");
    ASSERT_EQ(symlink((dir + "/sub").c_str(), (dir + "/dirlink").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/five.txt").c_str(), (dir + "/filelink").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/none").c_str(), (dir + "/dangling").c_str()), 0);
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0644), 0);
    const unsigned all = _A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_SUBDIR;
    struct Seen {
        unsigned attrib;
        DWORD size;
        WORD time, date;
        bool link;
    };
    auto read = [](unsigned attrib, int how) {  // how: 0 as found, 1 dos_find_status, 2 size64
        std::map<std::string, Seen> out;
        find_t f;
        for (unsigned e = _dos_findfirst("C:\\LAZY\\*.*", attrib, &f); e == 0;
             e = _dos_findnext(&f)) {
            if (how == 1) {
                EXPECT_TRUE(dos_find_status(&f)) << f.name;
            }
            const int64_t size = how == 2 ? dos_find_size64(&f) : (int64_t)f.size;
            out[f.name] = {(unsigned char)f.attrib, (DWORD)size, f.wr_time, f.wr_date,
                           dos_find_is_link(&f) != 0};
        }
        return out;
    };
    for (bool typesUnknown : {false, true}) {
        SCOPED_TRACE(typesUnknown ? "no types in the listing" : "types in the listing");
        plat::dos::SetListingTypesUnknownForTests(typesUnknown);
        plat::dos::ForgetFolder(dir);
        const auto full = read(all, 0);
        const auto lazy = read(all | _A_LAZY, 0);
        const auto asked = read(all | _A_LAZY, 1);
        const auto sized = read(all | _A_LAZY, 2);
        plat::dos::SetListingTypesUnknownForTests(false);
        plat::dos::ForgetFolder(dir);  // read again with its types
        ASSERT_EQ(full.size(), 9u);    // the dots, and no dangling link: it names nothing
        ASSERT_EQ(lazy.size(), full.size());
        for (const auto &[name, want] : full) {
            ASSERT_TRUE(lazy.count(name)) << name;
            const Seen &l = lazy.at(name), &a = asked.at(name);
            EXPECT_EQ(a.attrib, want.attrib) << name;
            EXPECT_EQ(a.size, want.size) << name;
            EXPECT_EQ(a.date, want.date) << name;
            EXPECT_EQ(a.time, want.time) << name;
            EXPECT_EQ(sized.at(name).size, want.size) << name;
            EXPECT_EQ(l.link, want.link) << name;
            // Plain files (not the dots, not links) come from a typed listing alone.
            const bool file = !(want.attrib & _A_SUBDIR) && name != "FILELINK";
            if (file && !typesUnknown) {
                EXPECT_EQ(l.attrib, want.attrib & ~(unsigned)_A_RDONLY) << name;
                EXPECT_EQ(l.size, 0u) << name;
                EXPECT_EQ(l.date, 0u) << name;
            } else {  // read as ever
                EXPECT_EQ(l.attrib, want.attrib) << name;
                EXPECT_EQ(l.size, want.size) << name;
                EXPECT_EQ(l.date, want.date) << name;
            }
        }
        EXPECT_TRUE(full.at("DIRLINK").link);
        EXPECT_EQ(full.at("DIRLINK").attrib, (unsigned)_A_SUBDIR);
        EXPECT_EQ(full.at("PIPE").attrib, (unsigned)_A_SYSTEM);
        EXPECT_EQ(full.at("FIVE.TXT").size, 5u);
        EXPECT_EQ(read(_A_LAZY, 0).count("PIPE"), 0u);  // a pipe is a system entry
    }
    // A file gone since the folder was read: the full find passes over it, the lazy one
    // returns it and says so when its status is asked for.
    find_t f;
    ASSERT_EQ(_dos_findfirst("C:\\LAZY\\*.TXT", _A_LAZY, &f), 0u);
    EXPECT_STREQ(f.name, "FIVE.TXT");
    ASSERT_EQ(unlink((dir + "/ro.txt").c_str()), 0);
    ASSERT_EQ(_dos_findnext(&f), 0u);
    EXPECT_STREQ(f.name, "RO.TXT");
    EXPECT_FALSE(dos_find_status(&f));
    EXPECT_EQ(_dos_findnext(&f), 18u);
}

TEST_F(DosTest, ExtendedErrors) {
    Touch("a.txt");
    Dir("empty");
    find_t f;
    struct Case {
        const char *path;
        unsigned want;
    } cases[] = {
        {"C:\\NOPE.TXT", 2}, {"C:\\*.XYZ", 18},      {"C:\\NODIR\\*.*", 3},
        {"Q:\\*.*", 15},     {"C:\\EMPTY\\*.*", 18},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(_dos_findfirst(c.path, 0, &f), c.want) << c.path;
        EXPECT_EQ(DosExtendedError(), c.want) << c.path;
    }
    // A drive whose folder vanished is not ready.
    std::string gone = root + "/gone";
    mkdir(gone.c_str(), 0755);
    plat::PlatformConfig cfg = plat::Config();
    cfg.drives.push_back({'E', gone, plat::kDriveRemovable});
    plat::ConfigureKernel(cfg);
    rmdir(gone.c_str());
    EXPECT_EQ(_dos_findfirst("E:\\*.*", 0, &f), 21u);
    EXPECT_EQ(DosExtendedError(), 21u);
    EXPECT_EQ(DosVersion() & 0xFF, 5);
}

TEST_F(DosTest, CurrentDirectoryPerDrive) {
    Dir("work");
    Dir("work/deep");
    mkdir((ddir + "/other").c_str(), 0755);
    char buf[170];
    EXPECT_EQ(_getdrive(), 3);
    EXPECT_STREQ(_getcwd(buf, sizeof buf), "C:\\");
    ASSERT_EQ(_chdir("work\\deep"), 0);
    ASSERT_EQ(_chdir("D:other"), 0);  // D:'s own directory; C: stays current
    EXPECT_STREQ(_getcwd(buf, sizeof buf), "C:\\WORK\\DEEP");
    EXPECT_STREQ(_getdcwd(4, buf, sizeof buf), "D:\\OTHER");
    ASSERT_EQ(_chdir(".."), 0);
    EXPECT_STREQ(_getcwd(buf, sizeof buf), "C:\\WORK");
    EXPECT_EQ(_chdir("C:\\NOWHERE"), -1);
    EXPECT_EQ(errno, ENOENT);
    unsigned d, count;
    _dos_setdrive(4, &count);
    _dos_getdrive(&d);
    EXPECT_EQ(d, 4u);
    EXPECT_EQ(count, 26u);
    _dos_setdrive(17, &count);  // no such drive: nothing changes
    _dos_getdrive(&d);
    EXPECT_EQ(d, 4u);
    Touch("work/file.txt");
    std::vector<std::string> names;
    find_t f;
    for (unsigned e = _dos_findfirst("C:*.*", 0, &f); e == 0; e = _dos_findnext(&f))
        names.push_back(f.name);
    EXPECT_EQ(names, (V{"FILE.TXT"}));        // "C:" is C:'s current directory
    EXPECT_EQ(_getdcwd(3, buf, 5), nullptr);  // too small a buffer
    // The overlays reach the Windows and program folders.
    ASSERT_EQ(_chdir("C:\\WINDOWS"), 0);
    EXPECT_STREQ(_getdcwd(3, buf, sizeof buf), "C:\\WINDOWS");
    auto root = List("C:\\*.*", _A_SUBDIR);
    EXPECT_EQ(root.count("WINDOWS"), 1u);
    EXPECT_EQ(root.count("QUEN"), 1u);
    EXPECT_EQ(List("C:\\WINDOWS\\*.INI", 0).count("WIN.INI"), 1u);
}

TEST_F(DosTest, DirectoriesFilesAndLinks) {
    Dir("full");
    Touch("full/f.txt");
    ASSERT_EQ(_mkdir("C:\\NEWDIR"), 0);
    EXPECT_EQ(_mkdir("C:\\NEWDIR"), -1);
    EXPECT_EQ(_rmdir("C:\\FULL"), -1);
    EXPECT_EQ(errno, EACCES);
    ASSERT_EQ(_chdir("C:\\NEWDIR"), 0);
    EXPECT_EQ(_rmdir("C:\\NEWDIR"), -1);  // in use as a current directory
    EXPECT_EQ(errno, EACCES);
    _chdir("C:\\");
    EXPECT_EQ(_rmdir("C:\\NEWDIR"), 0);
    ASSERT_EQ(_rename("C:\\FULL\\F.TXT", "C:\\FULL\\G.TXT"), 0);
    EXPECT_EQ(access((cdir + "/full/G.TXT").c_str(), F_OK), 0);
    EXPECT_EQ(_unlink("C:\\FULL\\NONE.TXT"), -1);
    EXPECT_EQ(errno, ENOENT);
    if (geteuid() != 0) {
        chmod((cdir + "/full/G.TXT").c_str(), 0444);
        EXPECT_EQ(_unlink("C:\\FULL\\G.TXT"), -1);
        EXPECT_EQ(errno, EACCES);
    }
    // A directory link is listed as a directory; removing it removes the link only.
    ASSERT_EQ(symlink((cdir + "/full").c_str(), (cdir + "/link").c_str()), 0);
    find_t f;
    ASSERT_EQ(_dos_findfirst("C:\\LINK", _A_SUBDIR, &f), 0u);
    EXPECT_EQ((unsigned char)f.attrib & _A_SUBDIR, _A_SUBDIR);
    EXPECT_TRUE(dos_find_is_link(&f));
    EXPECT_TRUE(dos_is_symlink_dir("C:\\LINK"));
    EXPECT_FALSE(dos_is_symlink_dir("C:\\FULL"));
    ASSERT_EQ(_rmdir("C:\\LINK"), 0);
    EXPECT_EQ(access((cdir + "/full/G.TXT").c_str(), F_OK), 0);
    EXPECT_NE(access((cdir + "/link").c_str(), F_OK), 0);
}

TEST_F(DosTest, DiskSpaceMatchesStatvfs) {
    int64_t freeB = 0, total = 0;
    ASSERT_TRUE(dos_disk_space(3, &freeB, &total));
    struct statvfs v;
    ASSERT_EQ(statvfs(cdir.c_str(), &v), 0);
    EXPECT_EQ(total, (int64_t)v.f_blocks * (int64_t)v.f_frsize);
    EXPECT_NEAR((double)freeB, (double)v.f_bavail * v.f_frsize, 64.0 * 1024 * 1024);
    diskfree_t df;
    ASSERT_EQ(_dos_getdiskfree(3, &df), 0u);
    uint64_t t32 = (uint64_t)df.total_clusters * df.sectors_per_cluster * df.bytes_per_sector;
    EXPECT_LE(t32, 0xFFFFFFFFull);
    EXPECT_LE(df.avail_clusters, df.total_clusters);
    EXPECT_EQ(t32, (uint64_t)std::min<int64_t>(total / 32768, 131071) * 32768);
    EXPECT_FALSE(dos_disk_space(17, &freeB, &total));
    EXPECT_EQ(DosExtendedError(), 15u);
}

}  // namespace

namespace {

// With the default drives the host's root is a fixed drive: Z:, or the next free letter down
// when Z: is mapped elsewhere; a host path is on the drive of its longest mapped prefix.
TEST_F(DosTest, HostRootIsADriveOfItsOwn) {
    Touch("note.txt");
    struct Case {
        std::vector<plat::DriveMapping> extra;
        int rootDrive;  // 0 = A; -1: no drive of its own
    };
    const Case cases[] = {
        {{}, 25},
        {{{'Z', ddir, plat::kDriveFixed}}, 24},
        {{{'Z', ddir, plat::kDriveFixed}, {'Y', ddir, plat::kDriveFixed}}, 23},
        {{{'R', "/", plat::kDriveFixed}}, -1},  // the root mapped by the user already
    };
    for (const Case &c : cases) {
        plat::PlatformConfig cfg = plat::Config();
        cfg.defaultDrives = true;
        cfg.drives = {{'C', cdir, 0}};
        cfg.drives.insert(cfg.drives.end(), c.extra.begin(), c.extra.end());
        plat::ConfigureKernel(cfg);
        int roots = 0;
        for (int i = 0; i < 26; ++i) {
            char host[512];
            const std::string root = std::string(1, (char)('A' + i)) + ":\\";
            if (GetDriveType(i) < 2 || !DosToHostPath(root.c_str(), host, sizeof host)) continue;
            if (std::string(host) != "/") continue;
            ++roots;
            if (c.rootDrive >= 0) {
                EXPECT_EQ(i, c.rootDrive);
                EXPECT_EQ(GetDriveType(i), (UINT)DRIVE_FIXED);
            }
        }
        EXPECT_EQ(roots, 1) << c.rootDrive;
        // The longest mapped prefix wins: C:'s file is on C:, not on the root's drive.
        char dos[170];
        ASSERT_TRUE(HostToDosPath((cdir + "/note.txt").c_str(), dos, sizeof dos));
        EXPECT_STREQ(dos, "C:\\NOTE.TXT");
    }
    // Without the default drives there is no drive of the root.
    Configure();
    char dos[170];
    EXPECT_FALSE(HostToDosPath("/proc", dos, sizeof dos));
}

// The host's system trees are reachable by name, but a walk is told not to enter them.
TEST_F(DosTest, SystemTreesAreMarkedForWalks) {
    plat::PlatformConfig cfg = plat::Config();
    cfg.defaultDrives = true;
    cfg.drives = {{'C', cdir, 0}};
    plat::ConfigureKernel(cfg);
    char dos[170];
    ASSERT_TRUE(HostToDosPath("/proc", dos, sizeof dos));
    EXPECT_STREQ(dos, "Z:\\PROC");
    for (const char *tree : {"Z:\\PROC", "Z:\\sys", "Z:/dev", "Z:\\RUN\\"})
        EXPECT_TRUE(dos_is_system_tree(tree)) << tree;
    for (const char *other : {"Z:\\", "Z:\\PROC\\SELF", "Z:\\TMP", "C:\\", "C:\\PROC"})
        EXPECT_FALSE(dos_is_system_tree(other)) << other;
    dos_stat_t st;
    EXPECT_EQ(dos_stat("Z:\\PROC\\SELF\\STATUS", &st), 0);  // still reachable by name
}

// Mappings the user gives keep their letters when the drives follow the host's mounts again,
// also where a removable medium took that letter first.
TEST_F(DosTest, GivenMappingsSurviveARefreshOfTheMounts) {
    plat::PlatformConfig cfg = plat::Config();
    cfg.defaultDrives = true;
    cfg.drives = {{'C', cdir, 0}};
    for (char l = 'D'; l <= 'H'; ++l) cfg.drives.push_back({l, ddir, plat::kDriveFixed});
    plat::ConfigureKernel(cfg);
    dos_refresh_drives();
    for (char l = 'D'; l <= 'H'; ++l) {
        char host[512];
        const std::string root = std::string(1, l) + ":\\";
        ASSERT_TRUE(DosToHostPath(root.c_str(), host, sizeof host)) << l;
        EXPECT_EQ(std::string(host), ddir) << l;
    }
}

}  // namespace
