// Accelerator tables: the handle table and the matching of keyboard messages to entries.
#include "platform/user/menus/accel_table.h"

namespace plat::menus {

namespace {

std::vector<std::vector<rc::Accelerator>> &Tables() {
    static std::vector<std::vector<rc::Accelerator>> tables;
    return tables;
}

}  // namespace

int MatchAccelerator(const std::vector<rc::Accelerator> &table, UINT message, UINT key, bool ctrl,
                     bool shift, bool alt) {
    bool keyDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    bool charMsg = message == WM_CHAR || message == WM_SYSCHAR;
    if (!keyDown && !charMsg) {
        return -1;
    }
    for (size_t i = 0; i < table.size(); ++i) {
        const rc::Accelerator &a = table[i];
        if (a.flags & rc::kAccelVirtKey) {
            if (!keyDown || a.key != key) {
                continue;
            }
            if (ctrl != ((a.flags & rc::kAccelControl) != 0) ||
                shift != ((a.flags & rc::kAccelShift) != 0) ||
                alt != ((a.flags & rc::kAccelAlt) != 0)) {
                continue;
            }
            return (int)i;
        }
        if (!charMsg || a.key != key) {
            continue;
        }
        bool wantAlt = (a.flags & rc::kAccelAlt) != 0;
        if (wantAlt != (message == WM_SYSCHAR)) {
            continue;
        }
        return (int)i;
    }
    return -1;
}

// Handles are the table index plus one; tables live as long as the program (LoadAccelerators
// of the same name returns the same table, as a loaded resource did).
HACCEL NewAccelTable(std::vector<rc::Accelerator> entries) {
    auto &tables = Tables();
    if (tables.size() >= 0xFFFE) {
        return 0;
    }
    tables.push_back(std::move(entries));
    return (HACCEL)tables.size();
}

const std::vector<rc::Accelerator> *LookupAccelTable(HACCEL h) {
    auto &tables = Tables();
    if (h == 0 || h > tables.size()) {
        return nullptr;
    }
    return &tables[h - 1];
}

}  // namespace plat::menus
