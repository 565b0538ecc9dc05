// The list box's items (see listbox_model.h).
#include "platform/user/controls/listbox_model.h"

#include <algorithm>

namespace plat::lb {

// Keeps the items in one vector, so an item's index is its position and an insert or erase shifts
// the items behind it. Both inserts refuse once count() reaches capacity_, and they report failure
// as a negative LB_ code, never as a valid index. The two searches share the same wrapping scan.
// Selection is a flag inside each item, so it moves with the item when others are inserted or
// erased before it.
int ListModel::insert(int index, Item item) {
    if (index < -1 || index > count()) return LB_ERR;
    if (count() >= capacity_) return LB_ERRSPACE;
    if (index == -1) index = count();
    items_.insert(items_.begin() + index, std::move(item));
    return index;
}

int ListModel::insertSorted(Item item, const std::function<int(const Item &, const Item &)> &cmp) {
    if (count() >= capacity_) return LB_ERRSPACE;
    // Binary search for the first item that sorts after the new one.
    int lo = 0, hi = count();
    // Relies on the items already being ordered by cmp. Equal items push lo onward: adding c to a,
    // c, c, e tests index 2, then 3, and inserts at 3, behind the other c's.
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (cmp(items_[(size_t)mid], item) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    items_.insert(items_.begin() + lo, std::move(item));
    return lo;
}

bool ListModel::erase(int index) {
    if (!valid(index)) return false;
    items_.erase(items_.begin() + index);
    return true;
}

int ListModel::find(int start, const std::string &s, bool exact) const {
    int n = count();
    if (n == 0) return LB_ERR;
    // A start outside the list becomes -1, so the scan begins at item 0. With 5 items and start 3
    // the order is 4, 0, 1, 2, 3: the start item itself is tried last.
    if (start < -1 || start >= n) start = -1;
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        const std::string &t = items_[(size_t)i].text;
        if (exact) {
            if (lstrcmpi(t.c_str(), s.c_str()) == 0) return i;
        } else if (t.size() >= s.size()) {
            std::string head = t.substr(0, s.size());
            if (lstrcmpi(head.c_str(), s.c_str()) == 0) return i;
        }
    }
    return LB_ERR;
}

int ListModel::findData(int start, LPARAM data) const {
    int n = count();
    if (n == 0) return LB_ERR;
    if (start < -1 || start >= n) start = -1;
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        if (items_[(size_t)i].data == data) return i;
    }
    return LB_ERR;
}

int ListModel::selectedCount() const {
    return (int)std::count_if(items_.begin(), items_.end(),
                              [](const Item &i) { return i.selected; });
}

std::vector<int> ListModel::selectedItems() const {
    std::vector<int> out;
    for (int i = 0; i < count(); ++i)
        if (items_[(size_t)i].selected) out.push_back(i);
    return out;
}

bool ListModel::selectAll(bool sel) {
    bool changed = false;
    for (auto &it : items_)
        if (it.selected != sel) {
            it.selected = sel;
            changed = true;
        }
    return changed;
}

bool ListModel::selectRange(int first, int last, bool sel) {
    // The ends may come in either order and beyond the list: with 5 items, 7 and 2 become 2 to 4.
    // An empty list gives last = -1, and the loop does not run.
    if (first > last) std::swap(first, last);
    first = std::max(first, 0);
    last = std::min(last, count() - 1);
    bool changed = false;
    for (int i = first; i <= last; ++i)
        if (items_[(size_t)i].selected != sel) {
            items_[(size_t)i].selected = sel;
            changed = true;
        }
    return changed;
}

}  // namespace plat::lb
