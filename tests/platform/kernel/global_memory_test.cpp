// Global and local memory: moves, stale handles, lock counts, move-on-lock, handle from
// pointer, and a local heap inside a segment that grows towards 64 KB.
#include <cstring>
#include <set>

#include "platform/kernel/kernel_fixture.h"

namespace {

class MemoryTest : public KernelTest {};

TEST_F(MemoryTest, HandlesAreNeverSpecialValuesAndStaleOnesFail) {
    std::set<HGLOBAL> seen;
    for (int i = 0; i < 15000; ++i) {  // nearly the whole handle space
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
        ASSERT_NE(h, 0);
        EXPECT_NE(h, 1);
        EXPECT_NE(h, 0xFFFF);
        EXPECT_NE(h, 0xFFFE);
        seen.insert(h);
        ASSERT_EQ(GlobalFree(h), 0);
        // The freed value is refused, and not handed out again soon.
        if (i % 1000 == 0) {
            testing::internal::CaptureStderr();
            EXPECT_EQ(GlobalLock(h), nullptr);
            EXPECT_NE(testing::internal::GetCapturedStderr().find("GlobalLock: stale handle 0x"),
                      std::string::npos);
        }
    }
    EXPECT_EQ(seen.size(), 15000u);
    EXPECT_EQ(GlobalFree(0x1234), 0x1234);
    EXPECT_EQ(GlobalSize(0x1234), 0u);
}

TEST_F(MemoryTest, MoveableBlocksMoveOnReAllocAndKeepContents) {
    HGLOBAL h = GlobalAlloc(GHND, 100);
    char *p = (char *)GlobalLock(h);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(p[i], 0);
    std::memcpy(p, "hello", 6);
    EXPECT_FALSE(GlobalUnlock(h));
    ASSERT_EQ(GlobalReAlloc(h, 70000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);  // a huge block
    EXPECT_EQ(GlobalSize(h), 70000u);
    char *q = (char *)GlobalLock(h);
    EXPECT_NE(q, p);
    EXPECT_STREQ(q, "hello");
    for (int i = 100; i < 70000; ++i) ASSERT_EQ(q[i], 0) << i;
    EXPECT_EQ(LOWORD(GlobalHandle(q + 69999)), h);
    EXPECT_EQ(LOWORD(GlobalHandle(q + 70000)), 0);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST_F(MemoryTest, LockCountsAndFlags) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 10);
    void *a = GlobalLock(h);
    void *b = GlobalLock(h);
    EXPECT_EQ(a, b);
    EXPECT_EQ(GlobalFlags(h) & 0xFF, 2u);
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));  // not locked: no underflow
    EXPECT_EQ(GlobalFlags(h) & 0xFF, 0u);
    // A fixed block cannot grow in place without permission to move.
    HGLOBAL f = GlobalAlloc(GMEM_FIXED, 16);
    EXPECT_EQ(GlobalReAlloc(f, 32, 0), 0);
    EXPECT_EQ(GlobalReAlloc(f, 8, 0), f);
    EXPECT_EQ(GlobalSize(f), 8u);
}

TEST_F(MemoryTest, MoveOnLockMovesEveryUnlockedMoveableBlock) {
    Configure(true);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 32);
    char *p = (char *)GlobalLock(h);
    std::strcpy(p, "data");
    char *again = (char *)GlobalLock(h);  // still locked: stays
    EXPECT_EQ(again, p);
    GlobalUnlock(h);
    GlobalUnlock(h);
    char *q = (char *)GlobalLock(h);
    EXPECT_NE(q, p);
    EXPECT_STREQ(q, "data");
    GlobalUnlock(h);
    HGLOBAL f = GlobalAlloc(GMEM_FIXED, 32);
    EXPECT_EQ(GlobalLock(f), GlobalLock(f));  // fixed blocks never move
}

TEST_F(MemoryTest, LocalHeapInSegmentGrowsTowards64K) {
    HGLOBAL seg = GlobalAlloc(GMEM_SHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, 1024);
    ASSERT_TRUE(LocalInit(seg, 0, 1024 - 16));
    EXPECT_EQ(GlobalFlags(seg) & 0xFF, 1u);  // left locked once
    GlobalUnlock(seg);
    HLOCAL text = LocalAllocIn(seg, LMEM_MOVEABLE | LMEM_ZEROINIT, 10);
    ASSERT_NE(text, 0);
    char *p = (char *)LocalLockIn(seg, text);
    std::strcpy(p, "edit");
    LocalUnlockIn(seg, text);
    UINT size = 10;
    while (LocalReAllocIn(seg, text, size + 1000, LMEM_MOVEABLE)) size += 1000;
    EXPECT_GT(size, 60000u);
    EXPECT_LT(size, 65536u);
    EXPECT_EQ(LocalSizeIn(seg, text), size);
    EXPECT_GE(GlobalSize(seg), size);  // the segment grew with its heap
    EXPECT_STREQ((char *)LocalLockIn(seg, text), "edit");
    LocalUnlockIn(seg, text);
    // Full: another allocation fails cleanly; freeing makes room again.
    EXPECT_EQ(LocalAllocIn(seg, LMEM_MOVEABLE, 8000), 0);
    EXPECT_EQ(LocalFreeIn(seg, text), 0);
    EXPECT_NE(LocalAllocIn(seg, LMEM_MOVEABLE, 8000), 0);
    // The current data segment routes the plain calls.
    HGLOBAL prev = SwitchDataSegment(seg);
    EXPECT_EQ(prev, 0);
    HLOCAL other = LocalAlloc(LHND, 4);
    EXPECT_EQ(LocalSizeIn(seg, other), 4u);
    SwitchDataSegment(prev);
    EXPECT_EQ(LocalSize(other), 0u);  // not in the program's heap
}

TEST_F(MemoryTest, ProgramHeapBasics) {
    HLOCAL h = LocalAlloc(LHND, 46);
    ASSERT_NE(h, 0);
    unsigned char *p = (unsigned char *)LocalLock(h);
    for (int i = 0; i < 46; ++i) EXPECT_EQ(p[i], 0);
    LocalUnlock(h);
    EXPECT_EQ(LocalReAlloc(h, 512, LMEM_MOVEABLE | LMEM_ZEROINIT), h);
    EXPECT_EQ(LocalSize(h), 512u);
    EXPECT_EQ(LocalFree(h), 0);
    EXPECT_EQ(LocalLock(h), nullptr);
}

}  // namespace
