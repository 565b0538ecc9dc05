// The drive list and the drive kinds, read through the DOS layer's simulated structures.
#include <gtest/gtest.h>

#include <string>

#include "common/temp_drive.h"
#include "dirs/drives.h"
#include "platform/kernel/platform_config.h"
#include "windows.h"

namespace {

// Builds simulated drives in temporary directories and checks which kinds and letters the drive
// functions report. A test adds its drives first and then passes cfg_ to ConfigureKernel, since
// the functions read the configured kernel. cfg_ refers to the configuration inside drives_, so it
// must be declared after it.
class DrivesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(drives_.make("drv")); }
    void TearDown() override { drives_.remove(); }
    void AddDrive(char letter, int kind) { drives_.add(letter, kind); }
    quen_test::TempDrives drives_;
    plat::PlatformConfig &cfg_ = drives_.config;
};

TEST_F(DrivesTest, KindsFromTheDosStructures) {
    AddDrive('A', plat::kDriveRemovable);
    AddDrive('C', plat::kDriveFixed);
    AddDrive('E', plat::kDriveRemote);
    AddDrive('R', plat::kDriveRamDisk);
    AddDrive('S', plat::kDriveCdrom);
    plat::ConfigureKernel(cfg_);
    struct Case {
        char letter;
        int kind;
    };
    for (Case c :
         {Case{'A', DRIVEKIND_REMOVABLE}, Case{'C', DRIVEKIND_FIXED}, Case{'E', DRIVEKIND_REMOTE},
          Case{'R', DRIVEKIND_RAMDISK}, Case{'S', DRIVEKIND_CDROM}})
        EXPECT_EQ(DriveKind(c.letter - 'A'), c.kind) << c.letter;
    // A drive that does not exist.
    EXPECT_LE(DriveKind('Q' - 'A'), 1);
    // DriveKind counts from 0 for A, so -1 and 26 lie just outside the range; 0 and 1 both pass as
    // no drive.
    EXPECT_LE(DriveKind(-1), 1);
    EXPECT_LE(DriveKind(26), 1);
}

TEST_F(DrivesTest, EnumerationListsDrivesAndKeepsTheCurrentOne) {
    AddDrive('C', plat::kDriveFixed);
    AddDrive('D', plat::kDriveFixed);
    AddDrive('M', plat::kDriveRemovable);
    plat::ConfigureKernel(cfg_);
    unsigned count = 0, cur = 0;
    _dos_setdrive(4, &count);  // D:
    EXPECT_EQ(EnumDrives(), 3);
    EXPECT_EQ(std::string((const char *)g_driveList, 3), "CDM");
    EXPECT_EQ(g_driveList[3], kDriveListEnd);
    _dos_getdrive(&cur);
    // Enumeration must leave the current drive as it was, D: here, counted from 1.
    EXPECT_EQ(cur, 4u);
}

TEST_F(DrivesTest, VanishedDriveDropsOut) {
    AddDrive('C', plat::kDriveFixed);
    AddDrive('N', plat::kDriveRemote);
    plat::ConfigureKernel(cfg_);
    ASSERT_EQ(EnumDrives(), 2);
    plat::ResetKernelForTests();
    // N was added last, so this removes it. The kernel is reset and configured again so that the
    // shorter list takes effect.
    cfg_.drives.pop_back();
    plat::ConfigureKernel(cfg_);
    EXPECT_EQ(EnumDrives(), 1);
    EXPECT_EQ(g_driveList[0], 'C');
    EXPECT_EQ(g_driveList[1], kDriveListEnd);
}

}  // namespace
