// The simulated DOS structures as the drive classification reads them: the list of lists,
// drive parameter blocks through selectors, the CD-ROM extension, and drive enumeration.
#include <sys/stat.h>

#include <string>

#include "platform/kernel/kernel_fixture.h"

namespace {

// Drive kinds read the way the drive classification reads them: GetDriveType, then the
// DOS list of lists through a selector for RAM disks, then the CD-ROM extension.
class DriveKindTest : public KernelTest {
    void Customize(plat::PlatformConfig &cfg) override {
        for (char l : {'E', 'F', 'G', 'H'}) {
            std::string d = root + "/" + l;
            mkdir(d.c_str(), 0755);
        }
        cfg.drives.push_back({'E', root + "/E", plat::kDriveRamDisk});
        cfg.drives.push_back({'F', root + "/F", plat::kDriveCdrom});
        cfg.drives.push_back({'G', root + "/G", plat::kDriveRemote});
        cfg.drives.push_back({'H', root + "/H", plat::kDriveRemovable});
    }

protected:
    static int DriveKind(int index) {
        int kind = (int)GetDriveType(index);
        if (kind == DRIVE_FIXED) {
            RMCS r = {};
            r.eax = 0x5200;
            if (DpmiSimulateRealModeInt(0x21, &r)) {
                int entry = (LOBYTE(DosVersion()) < 4) ? 81 : 88;
                WORD sel = AllocSelector(GetDS());
                SetSelectorLimit(sel, 0xFFFF);
                SetSelectorBase(sel, (DWORD)r.es * 16);
                BYTE *lol = (BYTE *)SelectorPointer(sel, (WORD)r.ebx);
                WORD cdsOff = *(WORD *)(lol + 0x16), cdsSeg = *(WORD *)(lol + 0x18);
                SetSelectorBase(sel, (DWORD)cdsSeg * 16);
                BYTE *cds = (BYTE *)SelectorPointer(sel, (WORD)(cdsOff + index * entry));
                WORD dpbOff = *(WORD *)(cds + 0x45), dpbSeg = *(WORD *)(cds + 0x47);
                SetSelectorBase(sel, (DWORD)dpbSeg * 16);
                BYTE *dpb = (BYTE *)SelectorPointer(sel, dpbOff);
                if (dpb[8] == 1) kind = 5;
                FreeSelector(sel);
            }
        }
        WORD bx = 0;
        if (CdromDriveCheck((WORD)index, &bx) != 0 && bx == 0xADAD) kind = 6;
        return kind;
    }
};

TEST_F(DriveKindTest, ClassifiesEveryKind) {
    struct Case {
        char letter;
        int kind;
    } cases[] = {{'A', 0}, {'C', 3}, {'D', 3}, {'E', 5}, {'F', 6}, {'G', 4}, {'H', 2}, {'Z', 0}};
    for (const auto &c : cases) EXPECT_EQ(DriveKind(c.letter - 'A'), c.kind) << c.letter;
    EXPECT_EQ(GetDriveType('F' - 'A'), (UINT)DRIVE_REMOTE);  // the extension's drives look remote
    RMCS r = {};
    r.eax = 0x4400;
    EXPECT_FALSE(DpmiSimulateRealModeInt(0x21, &r));  // anything else fails with carry
    EXPECT_TRUE(r.flags & 1);
    // Enumeration by set-and-read-back finds exactly the mapped drives.
    std::string letters;
    unsigned saved, count, d;
    _dos_getdrive(&saved);
    for (unsigned i = 1; i <= 26; ++i) {
        _dos_setdrive(i, &count);
        _dos_getdrive(&d);
        if (d == i) letters += (char)('A' + i - 1);
    }
    _dos_setdrive(saved, &count);
    EXPECT_EQ(letters, "CDEFGH");
}

}  // namespace
