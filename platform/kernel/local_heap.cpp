// Local heaps: the program's own heap (segment 0) and heaps set up with LocalInit inside a
// global block, such as an edit control's data segment. A segment heap is bounded by the
// 64 KB of its segment and grows the segment as it fills; its blocks live beside the segment
// and are reached through local handles, as the program only ever locks them.
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/kernel/memory_internal.h"
#include "win/kernel.h"

namespace plat {
namespace {

struct LBlock {
    char *data = nullptr;
    UINT size = 0;
    UINT flags = 0;
    unsigned locks = 0;
};

constexpr UINT kOverhead = 4;  // bytes a block costs beyond its size (its handle entry)
constexpr DWORD kSegmentLimit = 0x10000;
// A segment heap holds what its segment would plus the block costs, so an edit control's
// largest text (65,535 bytes and its NUL) fits whole: the blocks live beside the segment.
constexpr DWORD kSegmentHeapLimit = kSegmentLimit + 64;
constexpr DWORD kDefaultLimit = 1u << 20;  // the program's own heap

struct Heap {
    HGLOBAL segment = 0;
    DWORD start = 0;
    DWORD limit = kDefaultLimit;  // bytes the heap may use
    DWORD used = 0;
    std::map<WORD, std::unique_ptr<LBlock>> blocks;
    unsigned next = 4;
};

struct Heaps {
    Heap program;
    std::map<HGLOBAL, std::unique_ptr<Heap>> segments;
    HGLOBAL current = 0;
};
Heaps &H() {
    static Heaps h;
    return h;
}

DWORD Cost(UINT size) { return ((size + 3u) & ~3u) + kOverhead; }

Heap *HeapOf(HGLOBAL seg) {
    if (!seg) return &H().program;
    auto it = H().segments.find(seg);
    if (it == H().segments.end()) return &H().program;
    if (GlobalSize(seg) == 0 && !(GlobalFlags(seg) & 0xFF)) {
        // The segment was freed: its heap went with it.
        H().segments.erase(it);
        if (H().current == seg) H().current = 0;
        return &H().program;
    }
    return it->second.get();
}

// Makes room for extra bytes, growing the segment that holds the heap.
bool Reserve(Heap &h, DWORD extra) {
    if (h.used + extra > h.limit) return false;
    if (h.segment) {
        DWORD need = std::min<DWORD>(kSegmentLimit, h.start + h.used + extra + 16);
        if (GlobalSize(h.segment) < need) {
            DWORD grow =
                std::min<DWORD>(kSegmentLimit, std::max(need, GlobalSize(h.segment) * 3 / 2));
            if (!GlobalReAlloc(h.segment, grow, GMEM_MOVEABLE)) return false;
        }
    }
    h.used += extra;
    return true;
}

LBlock *Find(Heap &h, HLOCAL l) {
    auto it = h.blocks.find(l);
    return it == h.blocks.end() ? nullptr : it->second.get();
}

}  // namespace

void ResetLocalHeaps() {
    Heaps &h = H();
    for (auto &b : h.program.blocks) std::free(b.second->data);
    h.program = Heap{};
    for (auto &s : h.segments)
        for (auto &b : s.second->blocks) std::free(b.second->data);
    h.segments.clear();
    h.current = 0;
}

}  // namespace plat

using namespace plat;

BOOL LocalInit(HGLOBAL segment, UINT start, UINT end) {
    if (!segment) return TRUE;
    if (!GlobalLock(segment)) return FALSE;  // stays locked once, as the system leaves it
    auto heap = std::make_unique<Heap>();
    heap->segment = segment;
    heap->start = start;
    heap->limit = kSegmentHeapLimit - std::min<DWORD>(start, kSegmentLimit - 16);
    auto &segs = H().segments;
    auto old = segs.find(segment);
    if (old != segs.end())
        for (auto &b : old->second->blocks) std::free(b.second->data);
    segs[segment] = std::move(heap);
    (void)end;
    return TRUE;
}

HGLOBAL SwitchDataSegment(HGLOBAL segment) {
    HGLOBAL prev = H().current;
    H().current = segment;
    return prev;
}
HGLOBAL GetDataSegment() { return H().current; }

HLOCAL LocalAllocIn(HGLOBAL segment, UINT flags, UINT bytes) {
    Heap &h = *HeapOf(segment);
    if (bytes >= kSegmentLimit && h.segment) return 0;
    if (!Reserve(h, Cost(bytes))) return 0;
    unsigned id = h.next;
    for (unsigned tries = 0; h.blocks.count((WORD)id); ++tries) {
        id += 4;
        if (id > 0xFFFC) id = 4;
        if (tries > 0x4000) {
            h.used -= Cost(bytes);
            return 0;
        }
    }
    auto b = std::make_unique<LBlock>();
    b->data = (char *)std::calloc(1, bytes ? bytes : 1);
    if (!b->data) {
        h.used -= Cost(bytes);
        return 0;
    }
    b->size = bytes;
    b->flags = flags;
    h.blocks[(WORD)id] = std::move(b);
    h.next = id + 4 > 0xFFFC ? 4 : id + 4;
    return (HLOCAL)id;
}

HLOCAL LocalReAllocIn(HGLOBAL segment, HLOCAL l, UINT bytes, UINT flags) {
    Heap &h = *HeapOf(segment);
    LBlock *b = Find(h, l);
    if (!b) return 0;
    if (flags & LMEM_MODIFY) {
        b->flags = (b->flags & ~LMEM_MOVEABLE) | (flags & LMEM_MOVEABLE);
        return l;
    }
    DWORD oldCost = Cost(b->size), newCost = Cost(bytes);
    if (newCost > oldCost && !Reserve(h, newCost - oldCost)) return 0;
    if (newCost < oldCost) h.used -= oldCost - newCost;
    bool moveable = (b->flags & LMEM_MOVEABLE) || (flags & LMEM_MOVEABLE);
    if (bytes <= b->size && !(moveable && !b->locks)) {
        b->size = bytes;
        return l;
    }
    if (!moveable && bytes > b->size) {
        h.used -= newCost - oldCost;
        return 0;
    }
    char *fresh = (char *)std::malloc(bytes ? bytes : 1);
    if (!fresh) return 0;
    std::memcpy(fresh, b->data, std::min(bytes, b->size));
    if (bytes > b->size) std::memset(fresh + b->size, 0, bytes - b->size);
    std::free(b->data);
    b->data = fresh;
    b->size = bytes;
    return l;
}

HLOCAL LocalFreeIn(HGLOBAL segment, HLOCAL l) {
    if (!l) return 0;
    Heap &h = *HeapOf(segment);
    auto it = h.blocks.find(l);
    if (it == h.blocks.end()) return l;
    h.used -= Cost(it->second->size);
    std::free(it->second->data);
    h.blocks.erase(it);
    return 0;
}

void *LocalLockIn(HGLOBAL segment, HLOCAL l) {
    Heap &h = *HeapOf(segment);
    LBlock *b = Find(h, l);
    if (!b) return nullptr;
    if (b->locks == 0 && (b->flags & LMEM_MOVEABLE) && MoveOnLock()) {
        char *fresh = (char *)std::malloc(b->size ? b->size : 1);
        if (fresh) {
            std::memcpy(fresh, b->data, b->size ? b->size : 1);
            std::free(b->data);
            b->data = fresh;
        }
    }
    if (b->locks < 0xFF) ++b->locks;
    return b->data;
}

BOOL LocalUnlockIn(HGLOBAL segment, HLOCAL l) {
    LBlock *b = Find(*HeapOf(segment), l);
    if (!b || !b->locks) return FALSE;
    return --b->locks ? TRUE : FALSE;
}

UINT LocalSizeIn(HGLOBAL segment, HLOCAL l) {
    LBlock *b = Find(*HeapOf(segment), l);
    return b ? b->size : 0;
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) { return LocalAllocIn(GetDataSegment(), flags, bytes); }
HLOCAL LocalReAlloc(HLOCAL h, UINT bytes, UINT flags) {
    return LocalReAllocIn(GetDataSegment(), h, bytes, flags);
}
HLOCAL LocalFree(HLOCAL h) { return LocalFreeIn(GetDataSegment(), h); }
void *LocalLock(HLOCAL h) { return LocalLockIn(GetDataSegment(), h); }
BOOL LocalUnlock(HLOCAL h) { return LocalUnlockIn(GetDataSegment(), h); }
UINT LocalSize(HLOCAL h) { return LocalSizeIn(GetDataSegment(), h); }
