// Tile, cascade and default-position geometry of MDI children.
#include <gtest/gtest.h>

#include "platform/user/mdi/mdi_geometry.h"

namespace {

using namespace plat::mdi;

// Compares the four edges one by one, so a reversed or shifted rectangle never passes for its
// twin.
bool Same(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult CoversExactly(const std::vector<RECT> &rects, const RECT &area) {
    // Three facts together prove an exact cover: no rectangle leaves the area, no two overlap, and
    // the sizes add up to the whole. The sum alone would not do, since two copies of the left half
    // also add up to the full area.
    long total = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT &r = rects[i];
        if (r.left < area.left || r.top < area.top || r.right > area.right ||
            r.bottom > area.bottom)
            return ::testing::AssertionFailure() << "rect " << i << " leaves the area";
        total += (long)(r.right - r.left) * (r.bottom - r.top);
        for (size_t j = 0; j < i; ++j) {
            const RECT &o = rects[j];
            // The comparisons are strict because right and bottom edges are exclusive. Tiles {0,
            // 0, 300, 400} and {300, 0, 600, 400} share the edge at 300 and do not count as
            // overlapping.
            if (r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom)
                return ::testing::AssertionFailure() << "rects " << j << " and " << i << " overlap";
        }
    }
    long want = (long)(area.right - area.left) * (area.bottom - area.top);
    if (total != want)
        return ::testing::AssertionFailure() << "covered " << total << " of " << want;
    return ::testing::AssertionSuccess();
}

// The expected lists also fix the order: down the first column, then down the next. Where the
// height does not divide evenly, edges round down and the last tile takes the rest: three rows in
// 400 end at 133, 266 and 400, so the last is 134 high.
TEST(MdiTile, VerticalTilingMakesColumns) {
    const RECT area{0, 0, 600, 400};
    struct Case {
        int n;
        std::vector<RECT> expected;
    } cases[] = {
        {1, {{0, 0, 600, 400}}},
        {2, {{0, 0, 300, 400}, {300, 0, 600, 400}}},
        {3, {{0, 0, 200, 400}, {200, 0, 400, 400}, {400, 0, 600, 400}}},
        {4, {{0, 0, 300, 200}, {0, 200, 300, 400}, {300, 0, 600, 200}, {300, 200, 600, 400}}},
        // Five: two columns, the last one holding the extra window.
        {5,
         {{0, 0, 300, 200},
          {0, 200, 300, 400},
          {300, 0, 600, 133},
          {300, 133, 600, 266},
          {300, 266, 600, 400}}},
    };
    for (const Case &c : cases) {
        std::vector<RECT> got = TileRects(c.n, area, false);
        // This has to stop the test on a mismatch, because the loop below uses the index of one
        // list on the other.
        ASSERT_EQ(got.size(), c.expected.size()) << c.n;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(Same(got[i], c.expected[i]))
                << "n=" << c.n << " i=" << i << ": " << got[i].left << "," << got[i].top << ","
                << got[i].right << "," << got[i].bottom;
        }
        EXPECT_TRUE(CoversExactly(got, area)) << c.n;
    }
}

TEST(MdiTile, HorizontalTilingMakesRowsAndManyWindowsStillCover) {
    const RECT area{0, 0, 600, 400};
    std::vector<RECT> two = TileRects(2, area, true);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_TRUE(Same(two[0], RECT{0, 0, 600, 200}));
    EXPECT_TRUE(Same(two[1], RECT{0, 200, 600, 400}));
    // These counts check only the cover, in both directions, and leave the split into rows and
    // columns open.
    for (int n : {7, 10, 17}) {
        EXPECT_TRUE(CoversExactly(TileRects(n, area, false), area)) << n;
        EXPECT_TRUE(CoversExactly(TileRects(n, area, true), area)) << n;
    }
    // An area away from the origin (as above a row of icons) is covered as well.
    const RECT offset{10, 20, 310, 220};
    // Tiles laid out from 0, 0 instead of the area's own corner would fail here, as they would
    // leave the area.
    EXPECT_TRUE(CoversExactly(TileRects(3, offset, false), offset));
    EXPECT_TRUE(TileRects(0, area, false).empty());
}

TEST(MdiCascade, StepsDownAndRightWithOneSize) {
    const RECT area{0, 0, 600, 400};
    // Each window gives up the room the other steps need: 600 - 2 * 20 = 560 wide and 400 - 2 * 20
    // = 360 high, so the last one ends exactly in the area's corner.
    std::vector<RECT> r = CascadeRects(3, area, 20);
    ASSERT_EQ(r.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r[i].left, 20 * i);
        EXPECT_EQ(r[i].top, 20 * i);
        EXPECT_EQ(r[i].right - r[i].left, 560);
        EXPECT_EQ(r[i].bottom - r[i].top, 360);
    }
    EXPECT_EQ(r[2].right, 600);
    EXPECT_EQ(r[2].bottom, 400);
}

TEST(MdiCascade, DeepStacksStartAgainAndStayInside) {
    const RECT area{0, 0, 300, 200};  // room for 100 / 20 + 1 = 6 steps
    std::vector<RECT> r = CascadeRects(9, area, 20);
    ASSERT_EQ(r.size(), 9u);
    // Index 6 is the seventh window, so it starts again at the corner; index 8 is two steps
    // further, at 2 * 20 = 40.
    EXPECT_EQ(r[6].left, 0);
    EXPECT_EQ(r[6].top, 0);
    EXPECT_EQ(r[8].left, 40);
    for (const RECT &x : r) {
        EXPECT_LE(x.right, area.right);
        EXPECT_LE(x.bottom, area.bottom);
        EXPECT_GE(x.bottom - x.top, 100);  // never less than half the area
    }
}

TEST(MdiDefaultRect, CyclesThroughFourCascadePositionsInsideTheArea) {
    const RECT area{0, 0, 640, 480};
    // Nine values go round twice and begin a third time. The size leaves room for three steps, 640
    // - 3 * 20 = 580 and 480 - 3 * 20 = 420, so the fourth position, at 60, ends exactly on the
    // right and bottom edges.
    for (int k = 0; k < 9; ++k) {
        RECT r = DefaultRect(k, area, 20);
        EXPECT_EQ(r.left, 20 * (k % 4)) << k;
        EXPECT_EQ(r.top, 20 * (k % 4)) << k;
        EXPECT_EQ(r.right - r.left, 580);
        EXPECT_EQ(r.bottom - r.top, 420);
        EXPECT_LE(r.right, area.right);
        EXPECT_LE(r.bottom, area.bottom);
    }
}

}  // namespace
