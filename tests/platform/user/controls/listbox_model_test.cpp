// The list box's items: sorted insertion, capacity, search, selection ranges.
#include <gtest/gtest.h>

#include "platform/user/controls/listbox_model.h"

using plat::lb::Item;
using plat::lb::ListModel;

namespace {
// lstrcmpi ignores case, so "Alpha" and "ALPHA" compare equal and their order is left to how
// insertSorted treats ties.
int Cmp(const Item &a, const Item &b) { return lstrcmpi(a.text.c_str(), b.text.c_str()); }
std::vector<std::string> Texts(const ListModel &m) {
    std::vector<std::string> v;
    for (int i = 0; i < m.count(); ++i) v.push_back(m.at(i).text);
    return v;
}
}  // namespace

TEST(ListModel, SortedInsertionIsCaseInsensitiveAndStable) {
    ListModel m;
    // The 12 entry goes in before the 3 entry, so the expected order can't come from insertion
    // order alone.
    for (const char *s : {"beta", "Alpha", "gamma", "ALPHA", "a :   12: x", "a :    3: x"})
        m.insertSorted(Item{s}, Cmp);
    // Equal keys keep their insertion order; space-padded numbers sort numerically.
    EXPECT_EQ(Texts(m), (std::vector<std::string>{"a :    3: x", "a :   12: x", "Alpha", "ALPHA",
                                                  "beta", "gamma"}));
}

TEST(ListModel, CapacityAndBadIndexes) {
    ListModel m;
    m.setCapacity(2);
    EXPECT_EQ(m.insert(-1, Item{"a"}), 0);
    // Index 0 inserts in front, giving "b", "a" and filling the list to its capacity of 2.
    EXPECT_EQ(m.insert(0, Item{"b"}), 0);
    EXPECT_EQ(m.insert(0, Item{"c"}), LB_ERRSPACE);
    EXPECT_EQ(m.insertSorted(Item{"c"}, Cmp), LB_ERRSPACE);
    // With room again, index 5 is refused for its position and not for lack of space.
    m.setCapacity(10);
    EXPECT_EQ(m.insert(5, Item{"c"}), LB_ERR);
    EXPECT_FALSE(m.erase(2));
    EXPECT_TRUE(m.erase(1));
    EXPECT_EQ(Texts(m), (std::vector<std::string>{"b"}));
}

TEST(ListModel, FindWrapsFromAfterTheStart) {
    ListModel m;
    for (const char *s : {"apple", "banana", "Apricot", "cherry"}) m.insert(-1, Item{s});
    // The search begins after start and wraps: from 2, "ap" tries "cherry" first, then comes round
    // to "apple" at 0. An exact match needs the whole text, so "apr" misses "Apricot", though case
    // is still ignored.
    struct Case {
        int start;
        const char *s;
        bool exact;
        int expect;
    } cases[] = {
        {-1, "ap", false, 0},     {0, "ap", false, 2},       {2, "ap", false, 0},
        {-1, "APRICOT", true, 2}, {-1, "apr", true, LB_ERR}, {-1, "z", false, LB_ERR},
        {99, "che", false, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m.find(c.start, c.s, c.exact), c.expect) << c.start << " " << c.s;
    m.at(1).data = 42;
    EXPECT_EQ(m.findData(-1, 42), 1);
}

TEST(ListModel, SelectionRanges) {
    ListModel m;
    for (int i = 0; i < 6; ++i) m.insert(-1, Item{std::to_string(i)});
    // The ends may come in either order, and both are included.
    EXPECT_TRUE(m.selectRange(4, 1, true));
    EXPECT_EQ(m.selectedItems(), (std::vector<int>{1, 2, 3, 4}));
    // The result tells whether anything changed; 2 and 3 are already selected, so it is false.
    EXPECT_FALSE(m.selectRange(2, 3, true));
    // The negative end is cut to the list, so this clears 0 and 1. Only 1 was selected, which
    // leaves 2, 3 and 4.
    m.selectRange(-5, 1, false);
    EXPECT_EQ(m.selectedCount(), 3);
    EXPECT_TRUE(m.selectAll(false));
    EXPECT_EQ(m.selectedCount(), 0);
}
