// Global memory: blocks behind 16-bit handles. A handle value is reused only after the whole
// handle space has been handed out once (a generation count over the table), so a stale
// handle is recognised and refused. Moveable blocks really move when re-allocated, and with
// the move-on-lock test option at every first lock, so code that keeps a pointer across an
// unlock fails at once (under AddressSanitizer, visibly).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/kernel/memory_internal.h"
#include "win/kernel.h"

namespace plat {
namespace {

struct Block {
    char *data = nullptr;
    DWORD size = 0;
    UINT flags = 0;
    unsigned locks = 0;
};

// Handle values are multiples of 4 from 0x1000 up (never 0, 1, 0xFFFE or 0xFFFF); lower
// values stay free for instance and module handles.
constexpr unsigned kFirst = 0x1000, kLast = 0xFFFC, kStep = 4;
// No block is larger than this (the platform's sanity limit, far above any program need).
constexpr DWORD kMaxBlock = 1u << 30;

struct Table {
    std::vector<std::unique_ptr<Block>> slots = std::vector<std::unique_ptr<Block>>(65536);
    unsigned next = kFirst;
    unsigned live = 0;
    std::map<uintptr_t, WORD> byAddress;  // block start -> handle
    bool moveOnLock = false;
    uint64_t liveBytes = 0;  // the sizes of all live blocks
    uint64_t limit = 0;      // test option: allocations beyond this many live bytes fail; 0 none
};
Table &T() {
    static Table t;
    return t;
}

Block *Find(HGLOBAL h) {
    if (h < kFirst || h > kLast || h % kStep) return nullptr;
    return T().slots[h].get();
}

char *NewData(DWORD size, bool zero) {
    size_t n = size ? size : 1;
    return (char *)(zero ? std::calloc(1, n) : std::malloc(n));
}

// Whether the live blocks may grow by more bytes under the test limit.
bool WithinLimit(uint64_t more) {
    const Table &t = T();
    return !t.limit || t.liveBytes + more <= t.limit;
}

void Relocate(WORD h, Block &b, char *fresh) {
    T().byAddress.erase((uintptr_t)b.data);
    std::free(b.data);
    b.data = fresh;
    T().byAddress[(uintptr_t)fresh] = h;
}

}  // namespace

void ResetGlobalMemory() {
    Table &t = T();
    for (auto &s : t.slots)
        if (s) {
            std::free(s->data);
            s.reset();
        }
    t.next = kFirst;
    t.live = 0;
    t.byAddress.clear();
    t.liveBytes = 0;
}
void SetMoveOnLock(bool on) { T().moveOnLock = on; }
void SetGlobalMemoryLimit(uint64_t bytes) { T().limit = bytes; }
bool MoveOnLock() { return T().moveOnLock; }

}  // namespace plat

using plat::Block;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    auto &t = plat::T();
    if (bytes > plat::kMaxBlock || !plat::WithinLimit(bytes)) return 0;
    if (t.live >= (plat::kLast - plat::kFirst) / plat::kStep) return 0;
    unsigned h = t.next;
    while (t.slots[h]) {
        h += plat::kStep;
        if (h > plat::kLast) h = plat::kFirst;
    }
    auto b = std::make_unique<Block>();
    // New memory is always zeroed: a program reading a block before writing it sees zeros
    // rather than leftovers.
    b->data = plat::NewData(bytes, true);
    if (!b->data) return 0;
    b->size = bytes;
    b->flags = flags;
    t.byAddress[(uintptr_t)b->data] = (WORD)h;
    t.slots[h] = std::move(b);
    ++t.live;
    t.liveBytes += bytes;
    t.next = h + plat::kStep > plat::kLast ? plat::kFirst : h + plat::kStep;
    return (HGLOBAL)h;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD bytes, UINT flags) {
    Block *b = plat::Find(h);
    if (!b) return 0;
    if (flags & GMEM_MODIFY) {
        b->flags = (b->flags & ~(GMEM_DISCARDABLE | GMEM_MOVEABLE)) |
                   (flags & (GMEM_DISCARDABLE | GMEM_MOVEABLE));
        return h;
    }
    if (bytes > plat::kMaxBlock) return 0;
    if (bytes > b->size && !plat::WithinLimit(bytes - b->size)) return 0;
    bool moveable = (b->flags & GMEM_MOVEABLE) || (flags & GMEM_MOVEABLE);
    if (bytes <= b->size && !(moveable && !b->locks)) {
        plat::T().liveBytes -= b->size - bytes;
        b->size = bytes;  // a fixed or locked block shrinks in place
        return h;
    }
    if (!moveable && bytes > b->size) return 0;  // a fixed block cannot grow where it is
    // The block moves: new memory, old contents, new bytes zeroed. A locked moveable block
    // moves as well when it must grow (its holder has to lock it again).
    char *fresh = plat::NewData(bytes, false);
    if (!fresh) return 0;
    std::memcpy(fresh, b->data, std::min(bytes, b->size));
    if (bytes > b->size) std::memset(fresh + b->size, 0, bytes - b->size);
    plat::Relocate(h, *b, fresh);
    plat::T().liveBytes += (uint64_t)bytes - b->size;
    b->size = bytes;
    return h;
}

HGLOBAL GlobalFree(HGLOBAL h) {
    if (!h) return 0;
    Block *b = plat::Find(h);
    if (!b) return h;
    auto &t = plat::T();
    t.byAddress.erase((uintptr_t)b->data);
    std::free(b->data);
    t.liveBytes -= b->size;
    t.slots[h].reset();
    --t.live;
    return 0;
}

void *GlobalLock(HGLOBAL h) {
    Block *b = plat::Find(h);
    if (!b) {
        if (h) std::fprintf(stderr, "GlobalLock: stale handle 0x%04X\n", (unsigned)h);
        return nullptr;
    }
    if (b->locks == 0 && (b->flags & GMEM_MOVEABLE) && plat::T().moveOnLock) {
        char *fresh = plat::NewData(b->size, false);
        if (fresh) {
            std::memcpy(fresh, b->data, b->size ? b->size : 1);
            plat::Relocate(h, *b, fresh);
        }
    }
    if (b->locks < 0xFF) ++b->locks;
    return b->data;
}

BOOL GlobalUnlock(HGLOBAL h) {
    Block *b = plat::Find(h);
    if (!b || !b->locks) return FALSE;
    --b->locks;
    return b->locks ? TRUE : FALSE;
}

DWORD GlobalSize(HGLOBAL h) {
    Block *b = plat::Find(h);
    return b ? b->size : 0;
}

UINT GlobalFlags(HGLOBAL h) {
    Block *b = plat::Find(h);
    if (!b) return 0;
    return (b->locks & 0xFF) | (b->flags & (GMEM_DISCARDABLE | GMEM_SHARE));
}

DWORD GlobalHandle(const void *p) {
    auto &m = plat::T().byAddress;
    uintptr_t a = (uintptr_t)p;
    auto it = m.upper_bound(a);
    if (it == m.begin()) return 0;
    --it;
    Block *b = plat::Find(it->second);
    if (!b || a >= it->first + (b->size ? b->size : 1)) return 0;
    return MAKELONG(it->second, it->second);
}

DWORD GlobalCompact(DWORD) { return 16u << 20; }
