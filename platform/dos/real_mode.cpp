// The simulated real-mode memory and what reaches it: selectors with base and limit, the
// DPMI simulated interrupt (INT 21h 52h gives the DOS list of lists, whose current-directory
// entries lead to drive parameter blocks holding the FAT count), the CD-ROM extension check
// and GetDriveType. The structures are rebuilt from the drive table whenever they are asked
// for, so they always describe the drives as they are now.
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/kernel/drive_table.h"
#include "platform/kernel/kernel_internal.h"
#include "win/dos.h"
#include "win/kernel.h"

namespace plat {
namespace {

// Real-mode layout: the list of lists at 0100:0026, the 26 current-directory entries (88 bytes
// each, the DOS 5 size) at 0200:0000, the drive parameter blocks (32 bytes each) at 0300:0000.
constexpr WORD kLolSeg = 0x0100, kLolOff = 0x0026;
constexpr WORD kCdsSeg = 0x0200;
constexpr WORD kDpbSeg = 0x0300;
constexpr unsigned kCdsSize = 88, kDpbSize = 32;
constexpr size_t kMemSize = 0x110000;  // 1 MB plus the high memory area

// Zero pages from the kernel, touched only where the structures are written: the simulated
// memory is a megabyte, and filling it at the first drive query was a visible part of a start.
uint8_t *Mem() {
    static uint8_t *s_mem = [] {
        void *p =
            mmap(nullptr, kMemSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? static_cast<uint8_t *>(std::calloc(kMemSize, 1))
                               : static_cast<uint8_t *>(p);
    }();
    return s_mem;
}

void Put16(size_t at, WORD v) {
    Mem()[at] = (uint8_t)v;
    Mem()[at + 1] = (uint8_t)(v >> 8);
}
void PutFar(size_t at, WORD seg, WORD off) {
    Put16(at, off);
    Put16(at + 2, seg);
}

void BuildDosStructures() {
    uint8_t *m = Mem();
    size_t lol = (size_t)kLolSeg * 16 + kLolOff;
    std::memset(&m[kLolSeg * 16], 0, 0x100);
    PutFar(lol + 0x16, kCdsSeg, 0);  // current-directory array
    m[lol + 0x20] = 0;               // block devices
    m[lol + 0x21] = 26;              // LASTDRIVE
    for (int i = 0; i < 26; ++i) {
        size_t cds = (size_t)kCdsSeg * 16 + i * kCdsSize;
        size_t dpb = (size_t)kDpbSeg * 16 + i * kDpbSize;
        std::memset(&m[cds], 0, kCdsSize);
        std::memset(&m[dpb], 0, kDpbSize);
        dos::Drive *d = dos::DriveAt(i);
        if (!d) continue;
        char root[4] = {(char)('A' + i), ':', '\\', 0};
        std::memcpy(&m[cds], root, 4);
        WORD flags = 0x4000;  // physical drive
        if (d->kind == kDriveRemote || d->kind == kDriveCdrom) flags |= 0x8000;
        Put16(cds + 0x43, flags);
        PutFar(cds + 0x45, kDpbSeg, (WORD)(i * kDpbSize));
        Put16(cds + 0x4F, 2);  // backslash offset
        m[dpb + 0] = (uint8_t)i;
        m[dpb + 1] = 0;
        Put16(dpb + 2, 512);
        m[dpb + 4] = 63;
        m[dpb + 5] = 6;
        Put16(dpb + 6, 1);
        m[dpb + 8] = d->kind == kDriveRamDisk ? 1 : 2;  // number of FATs
    }
}

struct Selector {
    DWORD base = 0;
    DWORD limit = 0xFFFF;
};
constexpr WORD kDsSelector = 0x0107;
struct Selectors {
    std::map<WORD, Selector> table{{kDsSelector, Selector{}}};
    WORD next = 0x1007;
};
Selectors &Sel() {
    static Selectors s;
    return s;
}

}  // namespace

void ResetSelectors() { Sel() = Selectors{}; }

namespace {
const bool s_resetHooked = AddKernelResetHook(ResetSelectors);
}  // namespace

}  // namespace plat

using namespace plat;

WORD GetDS() { return kDsSelector; }

WORD AllocSelector(WORD copyFrom) {
    auto &s = Sel();
    Selector init;
    auto it = s.table.find(copyFrom);
    if (it != s.table.end()) init = it->second;
    for (int tries = 0; tries < 8192; ++tries) {
        WORD v = s.next;
        s.next = (WORD)(s.next + 8 > 0xFFF7 ? 0x1007 : s.next + 8);
        if (!s.table.count(v)) {
            s.table[v] = init;
            return v;
        }
    }
    return 0;
}

WORD FreeSelector(WORD sel) {
    if (sel == kDsSelector) return sel;
    return Sel().table.erase(sel) ? 0 : sel;
}

DWORD SetSelectorBase(WORD sel, DWORD base) {
    auto it = Sel().table.find(sel);
    if (it == Sel().table.end() || sel == kDsSelector) return 0;
    it->second.base = base;
    return sel;
}

WORD SetSelectorLimit(WORD sel, DWORD limit) {
    auto it = Sel().table.find(sel);
    if (it == Sel().table.end() || sel == kDsSelector) return 1;
    it->second.limit = limit;
    return 0;
}

void *SelectorPointer(WORD sel, WORD off) {
    auto it = Sel().table.find(sel);
    if (it == Sel().table.end() || off > it->second.limit) return nullptr;
    size_t at = (size_t)it->second.base + off;
    if (at >= kMemSize) return nullptr;
    return &Mem()[at];
}

BOOL DpmiSimulateRealModeInt(BYTE intNo, RMCS *regs) {
    if (!regs) return FALSE;
    BYTE ah = (BYTE)(regs->eax >> 8);
    if (intNo == 0x21 && ah == 0x52) {
        BuildDosStructures();
        regs->es = kLolSeg;
        regs->ebx = (regs->ebx & 0xFFFF0000u) | kLolOff;
        regs->flags &= (WORD)~1u;
        return TRUE;
    }
    if (intNo == 0x21 && ah == 0x30) {
        regs->eax = (regs->eax & 0xFFFF0000u) | DosVersion();
        regs->flags &= (WORD)~1u;
        return TRUE;
    }
    if (intNo == 0x2F && (regs->eax & 0xFFFF) == 0x150B) {
        WORD bx = 0;
        WORD ax = CdromDriveCheck((WORD)(regs->ecx & 0xFFFF), &bx);
        regs->eax = (regs->eax & 0xFFFF0000u) | ax;
        regs->ebx = (regs->ebx & 0xFFFF0000u) | bx;
        regs->flags &= (WORD)~1u;
        return TRUE;
    }
    regs->flags |= 1;  // carry: not supported
    return FALSE;
}

WORD CdromDriveCheck(WORD driveIndex, WORD *bx) {
    if (bx) *bx = 0xADAD;  // the extension is present
    dos::Drive *d = dos::DriveAt(driveIndex);
    return (d && d->kind == kDriveCdrom) ? 0x5AD8 : 0;
}

UINT GetDriveType(int drive) {
    dos::Drive *d = dos::DriveAt(drive);
    if (!d) return 0;
    switch (d->kind) {
        case kDriveRemovable: return DRIVE_REMOVABLE;
        case kDriveRemote:
        case kDriveCdrom:  // the CD-ROM extension makes its drives look remote
            return DRIVE_REMOTE;
        default: return DRIVE_FIXED;  // fixed disks and RAM disks (the FAT count tells those apart)
    }
}
