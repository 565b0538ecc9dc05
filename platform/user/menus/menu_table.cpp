// The menu handle table and the menu data functions: creating and destroying menus, reading
// and changing items by position or by command.
#include "platform/user/menus/menu_table.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace plat::menus {

namespace {

// A handle is the slot index (low 11 bits, from 1) and a generation count (high 5 bits), so a
// handle kept after DestroyMenu is refused until its slot has been reused 32 times.
constexpr int kIndexBits = 11;
constexpr int kMaxSlots = (1 << kIndexBits) - 1;

// The generation belongs to the slot and outlives the menu in it: FreeMenu advances it, and the
// next menu placed here gets the new value in its handle.
struct Slot {
    std::unique_ptr<Menu> menu;
    WORD generation = 0;
};

// The table grows by emplace_back, which may move the slots, so a Slot reference must not be held
// across NewMenu. A Menu pointer survives the growth because each menu is a separate heap object.
std::vector<Slot> &Slots() {
    static std::vector<Slot> slots(1);  // slot 0 is never used
    return slots;
}

// Index 3 with generation 2 gives (2 << 11) | 3 = 4099; Lookup splits it again into 4099 & 2047 =
// 3 and 4099 >> 11 = 2. As the index starts at 1, no handle is 0.
HMENU MakeHandle(size_t index, WORD gen) { return (HMENU)((gen << kIndexBits) | (WORD)index); }

// Flags an item keeps; position and query flags are not stored.
constexpr UINT kStoredFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_BITMAP | MF_OWNERDRAW |
                              MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK | MF_SEPARATOR | MF_HELP |
                              MF_HILITE | kItemChildSysMenu | kItemRestoreBox;

bool FindByCommand(HMENU menu, UINT id, HMENU *owner, int *index, int depth) {
    Menu *m = Lookup(menu);
    // The depth limit ends the recursion when submenus refer to each other in a circle.
    if (!m || depth > 16) {
        return false;
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem &it = m->items[i];
        bool popup = (it.flags & MF_POPUP) != 0;
        // A separator's id is stored as 0, so it is left out here; otherwise a search for command
        // 0 would stop at one. A popup matches by its handle, not as a command.
        if ((!popup && !(it.flags & MF_SEPARATOR) && it.id == id) || (popup && it.popup == id)) {
            *owner = menu;
            *index = (int)i;
            return true;
        }
    }
    // Submenus are entered after the whole level has failed to match, so a command in this menu
    // wins over the same id deeper down.
    for (const MenuItem &it : m->items) {
        if ((it.flags & MF_POPUP) && FindByCommand(it.popup, id, owner, index, depth + 1)) {
            return true;
        }
    }
    return false;
}

// Fills an item from the flags, id and text argument of InsertMenu/ModifyMenu/AppendMenu.
bool FillItem(MenuItem &it, UINT flags, UINT newId, LPCSTR text) {
    // Everything but the layout rectangle and the two check mark images is reset, so the item
    // keeps nothing of its former kind. A failure below leaves the item half filled, which is why
    // ModifyMenu works on a copy.
    it.flags = flags & kStoredFlags;
    it.text.clear();
    it.popup = 0;
    it.bitmap = 0;
    it.itemData = 0;
    it.id = newId;
    if (flags & MF_POPUP) {
        if (!Lookup((HMENU)newId)) {
            return false;
        }
        it.popup = (HMENU)newId;
        // A menu made by CreateMenu turns into a popup once it is attached here, and BarHeight
        // then gives 0 for it.
        Lookup(it.popup)->popup = true;
    }
    // A separator wins over the other kinds: its popup link, id and text are empty afterwards,
    // whatever the caller passed.
    if (flags & MF_SEPARATOR) {
        it.flags &= ~(MF_POPUP | MF_BITMAP | MF_OWNERDRAW);
        it.id = 0;
        it.popup = 0;
        return true;
    }
    if (flags & MF_BITMAP) {
        it.bitmap = (HBITMAP)(uintptr_t)text;  // the bitmap handle travels in the text argument
    } else if (flags & MF_OWNERDRAW) {
        it.itemData = (LPARAM)(uintptr_t)text;
    } else if (text) {
        it.text = text;
    }
    return true;
}

}  // namespace

HMENU NewMenu(bool popup) {
    auto &slots = Slots();
    size_t index = 0;
    for (size_t i = 1; i < slots.size(); ++i) {
        if (!slots[i].menu) {
            index = i;
            break;
        }
    }
    if (index == 0) {
        if ((int)slots.size() > kMaxSlots) {
            return 0;
        }
        slots.emplace_back();
        index = slots.size() - 1;
    }
    Slot &s = slots[index];
    s.menu = std::make_unique<Menu>();
    s.menu->popup = popup;
    return MakeHandle(index, s.generation);
}

Menu *Lookup(HMENU h) {
    if (h == 0) {
        return nullptr;
    }
    size_t index = h & kMaxSlots;
    WORD gen = (WORD)(h >> kIndexBits);
    auto &slots = Slots();
    // A freed slot has moved on to another generation, so an old handle fails here. If the count
    // has wrapped round to the same value while the slot is empty, the null menu pointer still
    // gives nullptr.
    if (index == 0 || index >= slots.size() || slots[index].generation != gen) {
        return nullptr;
    }
    return slots[index].menu.get();
}

void FreeMenu(HMENU h) {
    if (!Lookup(h)) {
        return;
    }
    Slot &s = Slots()[h & kMaxSlots];
    s.menu.reset();
    // The mask is 31, so generation 31 is followed by 0 and the count keeps within the 5 bits a
    // handle has for it.
    s.generation = (WORD)((s.generation + 1) & ((1 << (16 - kIndexBits)) - 1));
}

int LiveMenuCount() {
    int n = 0;
    for (const Slot &s : Slots()) {
        n += s.menu ? 1 : 0;
    }
    return n;
}

bool FindItem(HMENU menu, UINT item, UINT flags, HMENU *owner, int *index) {
    Menu *m = Lookup(menu);
    if (!m) {
        return false;
    }
    // MF_BYCOMMAND is 0 and can't be tested for, so a call without MF_BYPOSITION is a search by
    // command. On failure *owner and *index are left as they were.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) {
            return false;
        }
        *owner = menu;
        *index = (int)item;
        return true;
    }
    return FindByCommand(menu, item, owner, index, 0);
}

UINT ItemState(const MenuItem &it) {
    return it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_BITMAP |
                       MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK | MF_HILITE | MF_HELP);
}

bool Selectable(const MenuItem &it) {
    return !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

std::string LabelPart(const std::string &text) {
    size_t tab = text.find('\t');
    return tab == std::string::npos ? text : text.substr(0, tab);
}

std::string AccelPart(const std::string &text) {
    size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

char Mnemonic(const std::string &text) {
    std::string label = LabelPart(text);
    // The bound leaves a trailing ampersand without effect. In "Save && E&xit" the pair is stepped
    // over as a whole, so its second ampersand isn't taken for a marker, and the result is 'x'.
    for (size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] == '&') {
            if (label[i + 1] == '&') {
                ++i;
                continue;
            }
            char c = label[i + 1];
            return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
        }
    }
    return 0;
}

std::string StripMnemonic(const std::string &label, int *underline) {
    std::string out;
    int under = -1;
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&' && i + 1 < label.size()) {
            // The first single ampersand alone sets the underline, which agrees with the character
            // Mnemonic picks. "Mi&nimize" becomes "Minimize" with position 2; "A && B" becomes "A
            // & B" with -1.
            if (label[i + 1] != '&' && under < 0) {
                under = (int)out.size();
            }
            out += label[i + 1];
            ++i;
            continue;
        }
        if (label[i] != '&') {
            out += label[i];
        }
    }
    if (underline) {
        *underline = under;
    }
    return out;
}

}  // namespace plat::menus

using namespace plat::menus;

HMENU CreateMenu() { return NewMenu(false); }

HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL IsMenu(HMENU menu) { return Lookup(menu) != nullptr; }

BOOL DestroyMenu(HMENU menu) {
    Menu *m = Lookup(menu);
    if (!m) {
        return FALSE;
    }
    // The submenu handles are copied first because FreeMenu deletes the item list. Freeing the
    // menu before its submenus also ends the recursion when a submenu leads back here: Lookup then
    // refuses the handle.
    std::vector<HMENU> popups;
    for (const MenuItem &it : m->items) {
        if (it.flags & MF_POPUP) {
            popups.push_back(it.popup);
        }
    }
    FreeMenu(menu);
    for (HMENU p : popups) {
        if (p != menu) {
            DestroyMenu(p);
        }
    }
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int pos) {
    Menu *m = Lookup(menu);
    if (!m || pos < 0 || pos >= (int)m->items.size()) {
        return 0;
    }
    const MenuItem &it = m->items[pos];
    return (it.flags & MF_POPUP) ? it.popup : 0;
}

int GetMenuItemCount(HMENU menu) {
    Menu *m = Lookup(menu);
    return m ? (int)m->items.size() : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
    Menu *m = Lookup(menu);
    if (!m || pos < 0 || pos >= (int)m->items.size()) {
        return (UINT)-1;
    }
    const MenuItem &it = m->items[pos];
    if (it.flags & MF_POPUP) {
        return (UINT)-1;
    }
    return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    HMENU owner;
    int index;
    if (!FindItem(menu, item, flags, &owner, &index)) {
        return (UINT)-1;
    }
    const MenuItem &it = Lookup(owner)->items[index];
    UINT state = ItemState(it);
    if (it.flags & MF_POPUP) {
        // A popup reports its item count in the high byte, as Win16 did.
        int count = GetMenuItemCount(it.popup);
        // A submenu with 3 items and no other flags gives (3 << 8) | MF_POPUP = 0x0310. Cutting
        // the state to 8 bits keeps flags such as MF_OWNERDRAW out of the count.
        return ((UINT)(count & 0xFF) << 8) | (state & 0xFF);
    }
    return state;
}

int GetMenuString(HMENU menu, UINT item, LPSTR out, int size, UINT flags) {
    HMENU owner;
    int index;
    if (!FindItem(menu, item, flags, &owner, &index)) {
        if (out && size > 0) {
            out[0] = 0;
        }
        return 0;
    }
    const std::string &text = Lookup(owner)->items[index].text;
    // Without a buffer the full length is returned, so a caller can size one. With a buffer the
    // text is cut to fit with its terminator: "&Open" into 4 bytes gives "&Op" and 3.
    if (!out || size <= 0) {
        return (int)text.size();
    }
    int n = (int)std::min(text.size(), (size_t)(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return n;
}

namespace {
// Sets the `mask` bits of an item's flags from `flags`; returns their previous state, or -1
// when the item does not exist.
BOOL SwapItemFlags(HMENU menu, UINT item, UINT flags, UINT mask) {
    HMENU owner;
    int index;
    if (!FindItem(menu, item, flags, &owner, &index)) {
        return -1;
    }
    MenuItem &it = Lookup(owner)->items[index];
    UINT prev = it.flags & mask;
    // MF_ENABLED and MF_UNCHECKED are 0, so passing them just clears the masked bits; bits outside
    // the mask, such as MF_BYPOSITION in `flags`, don't reach the item.
    it.flags = (it.flags & ~mask) | (flags & mask);
    return (BOOL)prev;
}
}  // namespace

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    return SwapItemFlags(menu, item, flags, MF_GRAYED | MF_DISABLED);
}

BOOL CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    return SwapItemFlags(menu, item, flags, MF_CHECKED);
}

BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT newId, LPCSTR text) {
    HMENU owner;
    int index;
    if (!FindItem(menu, item, flags, &owner, &index)) {
        return FALSE;
    }
    MenuItem &it = Lookup(owner)->items[index];
    MenuItem changed = it;  // keeps the check mark images and the layout
    if (!FillItem(changed, flags, newId, text)) {
        return FALSE;
    }
    it = changed;
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT newId, LPCSTR text) {
    Menu *m = Lookup(menu);
    if (!m) {
        return FALSE;
    }
    MenuItem it;
    if (!FillItem(it, flags, newId, text)) {
        return FALSE;
    }
    HMENU owner = menu;
    int index = (int)m->items.size();
    if (flags & MF_BYPOSITION) {
        // A position past the end (or -1) appends.
        if (item < m->items.size()) {
            index = (int)item;
        }
    } else if (!FindItem(menu, item, flags, &owner, &index)) {
        // Windows appends when the command is not found; do the same.
        owner = menu;
        index = (int)m->items.size();
    }
    Menu *target = Lookup(owner);
    // By command the new item goes in front of the one found, in whichever submenu holds that one,
    // so `target` may differ from `m`.
    target->items.insert(target->items.begin() + index, std::move(it));
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT newId, LPCSTR text) {
    return InsertMenu(menu, (UINT)-1, flags | MF_BYPOSITION, newId, text);
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
    HMENU owner;
    int index;
    if (!FindItem(menu, item, flags, &owner, &index)) {
        return FALSE;
    }
    Menu *m = Lookup(owner);
    // Only the item goes: a submenu it opened stays alive, and its handle must be attached
    // elsewhere or destroyed by the caller. DeleteMenu destroys it.
    m->items.erase(m->items.begin() + index);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    HMENU owner;
    int index;
    if (!FindItem(menu, item, flags, &owner, &index)) {
        return FALSE;
    }
    Menu *m = Lookup(owner);
    HMENU popup = (m->items[index].flags & MF_POPUP) ? m->items[index].popup : 0;
    m->items.erase(m->items.begin() + index);
    if (popup) {
        DestroyMenu(popup);
    }
    return TRUE;
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked) {
    HMENU owner;
    int index;
    if (!FindItem(menu, item, flags, &owner, &index)) {
        return FALSE;
    }
    MenuItem &it = Lookup(owner)->items[index];
    // The menu stores the handles without owning them: neither replacing them nor destroying the
    // menu deletes the bitmaps.
    it.uncheckedBmp = unchecked;
    it.checkedBmp = checked;
    return TRUE;
}

// The check mark column holds images of this size; SetMenuItemBitmaps images are drawn
// into a cell of it (larger images are clipped).
DWORD GetMenuCheckMarkDimensions() { return MAKELONG(14, 14); }
