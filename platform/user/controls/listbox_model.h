// The list box's items: text, item data and the selected flag, with sorted insertion, a
// capacity (so "full" can be reached), prefix and exact search.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "windows.h"

namespace plat::lb {

// Most items a list box holds unless told otherwise (indexes are 16-bit signed).
constexpr int kDefaultCapacity = 32767;

struct Item {
    std::string text;
    LPARAM data = 0;
    bool selected = false;
};

class ListModel {
public:
    int count() const { return (int)items_.size(); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    Item &at(int i) { return items_[(size_t)i]; }
    const Item &at(int i) const { return items_[(size_t)i]; }

    void setCapacity(int n) { capacity_ = n <= 0 ? kDefaultCapacity : n; }
    int capacity() const { return capacity_; }

    // Inserts at index (-1 = the end); LB_ERR for a bad index, LB_ERRSPACE when full.
    int insert(int index, Item item);
    // Inserts in order: after the last item that compares <= (cmp < 0: a before b).
    int insertSorted(Item item, const std::function<int(const Item &, const Item &)> &cmp);
    bool erase(int index);
    void clear() { items_.clear(); }

    // First item after `start` (-1: from the top) whose text begins with prefix (exact: equals),
    // case-insensitively, wrapping round; LB_ERR when none.
    int find(int start, const std::string &s, bool exact) const;
    // The same by item data (lists without strings).
    int findData(int start, LPARAM data) const;

    int selectedCount() const;
    std::vector<int> selectedItems() const;
    // Sets every item's flag; returns whether anything changed.
    bool selectAll(bool sel);
    bool selectRange(int first, int last, bool sel);

private:
    std::vector<Item> items_;
    int capacity_ = kDefaultCapacity;
};

}  // namespace plat::lb
