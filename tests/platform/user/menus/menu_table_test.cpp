// The menu data functions: handles, item states, texts, insertion and deletion positions,
// searches by command through popups, and the mnemonic and tab helpers.
#include <gtest/gtest.h>

#include <string>

#include "platform/user/menus/menu_table.h"
#include "windows.h"

namespace {

using namespace plat::menus;

// A bar like the program's: File (with a nested popup), View, Window.
struct Fixture {
    // The bar holds the other menus once they are attached: file, view and window directly, and
    // recent inside file, two popups deep. Searches that start at the bar can therefore be tested
    // at both depths.
    HMENU bar, file, recent, view, window;
    Fixture() {
        bar = CreateMenu();
        file = CreatePopupMenu();
        recent = CreatePopupMenu();
        view = CreatePopupMenu();
        window = CreatePopupMenu();
        // Tests below address these items by position as well as by command. In file, Open is 0,
        // Print 1, the separator 2, Recent 3 and Exit 4, so adding or moving a line here shifts
        // the numbers they expect.
        AppendMenu(file, MF_STRING, 101, "&Open/Dir...\tCtrl+O");
        AppendMenu(file, MF_STRING | MF_GRAYED, 99, "&Print...\tCtrl+P");
        AppendMenu(file, MF_SEPARATOR, 0, nullptr);
        AppendMenu(file, MF_POPUP, recent, "&Recent");
        AppendMenu(file, MF_STRING, 103, "E&xit");
        AppendMenu(recent, MF_STRING, 500, "&1 one");
        AppendMenu(view, MF_STRING | MF_CHECKED, 107, "&Text\tCtrl+T");
        AppendMenu(view, MF_STRING, 104, "&Hex");
        AppendMenu(window, MF_STRING, 4001, "&Tile\tShift+F4");
        AppendMenu(bar, MF_POPUP, file, "&File");
        AppendMenu(bar, MF_POPUP, view, "&View");
        AppendMenu(bar, MF_POPUP, window, "&Window");
    }
    // Destroying the bar takes attached popups with it. A test that detaches one has to attach it
    // again or destroy it, or that menu outlives the fixture.
    ~Fixture() { DestroyMenu(bar); }
};

// Relies on GetMenuString ending the buffer with a zero even when the item is not found, since buf
// starts uninitialised. Texts of 64 characters or more would come back cut.
std::string Text(HMENU m, UINT item, UINT flags) {
    char buf[64];
    GetMenuString(m, item, buf, sizeof buf, flags);
    return buf;
}

TEST(MenuHandles, NonZeroDistinctAndStaleAfterDestroy) {
    HMENU a = CreateMenu();
    HMENU b = CreatePopupMenu();
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(IsMenu(a));
    EXPECT_TRUE(DestroyMenu(a));
    EXPECT_FALSE(IsMenu(a));
    EXPECT_FALSE(DestroyMenu(a));
    // A dead handle gives -1, which keeps it apart from a live menu with no items.
    EXPECT_EQ(GetMenuItemCount(a), -1);
    // The slot is reused with a new generation: the old handle stays dead.
    HMENU c = CreateMenu();
    EXPECT_NE(c, a);
    EXPECT_FALSE(IsMenu(a));
    DestroyMenu(b);
    DestroyMenu(c);
}

TEST(MenuHandles, DestroyFreesNestedPopups) {
    // Compared as a difference, so menus left alive elsewhere in the process do not disturb the
    // count.
    int before = LiveMenuCount();
    {
        Fixture f;
        // The five are the bar, its three popups and recent. Recent is reached only through file,
        // so the final count proves that destruction recurses.
        EXPECT_EQ(LiveMenuCount(), before + 5);
    }
    EXPECT_EQ(LiveMenuCount(), before);
}

TEST(MenuData, CountsIdsAndSubmenus) {
    Fixture f;
    EXPECT_EQ(GetMenuItemCount(f.bar), 3);
    EXPECT_EQ(GetMenuItemCount(f.file), 5);
    EXPECT_EQ(GetSubMenu(f.bar, 0), f.file);
    EXPECT_EQ(GetSubMenu(f.bar, 2), f.window);
    // One past the last item, as the bar holds positions 0 to 2. The result is the same 0 that an
    // item without a popup gives, so callers cannot tell the two cases apart.
    EXPECT_EQ(GetSubMenu(f.bar, 3), 0);
    EXPECT_EQ(GetSubMenu(f.file, 0), 0);
    EXPECT_EQ(GetMenuItemID(f.bar, 0), (UINT)-1);  // a popup
    EXPECT_EQ(GetMenuItemID(f.file, 0), 101u);
    EXPECT_EQ(GetMenuItemID(f.file, 2), 0u);  // a separator
    EXPECT_EQ(GetMenuItemID(f.file, 9), (UINT)-1);
    EXPECT_EQ(GetMenuItemID(f.file, -1), (UINT)-1);
}

TEST(MenuData, StatesByCommandSearchPopups) {
    Fixture f;
    // The expected values are compared whole, so a stray flag fails a row. MF_ENABLED is 0, which
    // is why a missing item must report -1 and not 0.
    struct Case {
        UINT item, flags, expected;
    } cases[] = {
        {101, MF_BYCOMMAND, MF_ENABLED},  {99, MF_BYCOMMAND, MF_GRAYED},
        {107, MF_BYCOMMAND, MF_CHECKED},  {500, MF_BYCOMMAND, MF_ENABLED},  // two popups deep
        {2, MF_BYPOSITION, MF_SEPARATOR}, {777, MF_BYCOMMAND, (UINT)-1},
        {12, MF_BYPOSITION, (UINT)-1},
    };
    for (const Case &c : cases) {
        // Position rows look in file, where 2 is the separator and 12 is out of range. Command
        // rows start at the bar, so they pass only if the search goes down into popups.
        HMENU m = (c.flags & MF_BYPOSITION) ? f.file : f.bar;
        EXPECT_EQ(GetMenuState(m, c.item, c.flags), c.expected) << c.item;
    }
    // A popup item reports MF_POPUP and its item count in the high byte.
    UINT st = GetMenuState(f.bar, 0, MF_BYPOSITION);
    EXPECT_EQ(st & 0xFF, (UINT)MF_POPUP);
    // File has 5 items, so the state is 0x0510: the count 5 above the low byte, which holds
    // MF_POPUP.
    EXPECT_EQ(st >> 8, 5u);
}

TEST(MenuData, EnableAndCheckReturnPreviousState) {
    Fixture f;
    // The return value is the state before the call. Print starts greyed, so enabling it returns
    // MF_GRAYED and greying it again returns MF_ENABLED, which is 0. Only -1 means that nothing
    // was found.
    EXPECT_EQ(EnableMenuItem(f.bar, 99, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(f.bar, 99, MF_BYCOMMAND), (UINT)MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(f.bar, 99, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(f.bar, 12345, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(CheckMenuItem(f.view, 107, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(f.view, 104, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(f.view, 104, MF_BYCOMMAND), (UINT)MF_CHECKED);
    EXPECT_EQ(GetMenuState(f.view, 107, MF_BYCOMMAND), (UINT)MF_UNCHECKED);
    // Greying a whole popup by position in the bar.
    EnableMenuItem(f.bar, 1, MF_BYPOSITION | MF_GRAYED);
    // Masked, because a popup's state also carries MF_POPUP and its item count.
    EXPECT_EQ(GetMenuState(f.bar, 1, MF_BYPOSITION) & MF_GRAYED, (UINT)MF_GRAYED);
}

TEST(MenuData, ModifyMenuChangesTextKeepsImagesAndMayChangeId) {
    Fixture f;
    // 11 and 12 are just recognisable numbers, given in the order unchecked, checked.
    SetMenuItemBitmaps(f.file, 101, MF_BYCOMMAND, 11, 12);
    // Called on the bar although the item lives in file: a by-command change searches the popups
    // too.
    ASSERT_TRUE(ModifyMenu(f.bar, 101, MF_BYCOMMAND | MF_STRING, 101, "&Launch\tCtrl+L"));
    EXPECT_EQ(Text(f.file, 101, MF_BYCOMMAND), "&Launch\tCtrl+L");
    const MenuItem &it = Lookup(f.file)->items[0];
    EXPECT_EQ(it.uncheckedBmp, 11);
    EXPECT_EQ(it.checkedBmp, 12);
    // The flags are replaced too: a modified item comes back enabled unless MF_GRAYED is given.
    ASSERT_TRUE(ModifyMenu(f.file, 99, MF_BYCOMMAND | MF_STRING, 141, "&Delete Files...\tCtrl+D"));
    // The item stays at position 1 while its command goes from 99 to 141, so the later attempt to
    // modify 99 finds nothing.
    EXPECT_EQ(GetMenuItemID(f.file, 1), 141u);
    EXPECT_EQ(GetMenuState(f.file, 141, MF_BYCOMMAND), (UINT)MF_ENABLED);
    EXPECT_FALSE(ModifyMenu(f.file, 99, MF_BYCOMMAND, 99, "gone"));
    // 0xFFFF is not a live menu. The call must fail before it touches the item, which the
    // unchanged text on the next line confirms.
    EXPECT_FALSE(ModifyMenu(f.file, 1, MF_BYPOSITION | MF_POPUP, 0xFFFF, "bad popup"));
    EXPECT_EQ(Text(f.file, 1, MF_BYPOSITION), "&Delete Files...\tCtrl+D");
}

TEST(MenuData, InsertPositions) {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, "a");
    AppendMenu(m, MF_STRING, 2, "b");
    // The rows build on each other, so their order matters. The ids go from 1, 2 to 10, 1, 2, then
    // to 10, 1, 11, 2, and 12, 13 and 14 land at the end as positions 4, 5 and 6.
    struct Case {
        UINT item, flags, id;
        int expectedPos;
    } cases[] = {
        {0, MF_BYPOSITION, 10, 0},         // before the first
        {2, MF_BYCOMMAND, 11, 2},          // before the item with id 2 (now at 2)
        {(UINT)-1, MF_BYPOSITION, 12, 4},  // -1 appends
        {99, MF_BYPOSITION, 13, 5},        // past the end appends
        {4242, MF_BYCOMMAND, 14, 6},       // an unknown command appends
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(InsertMenu(m, c.item, c.flags | MF_STRING, c.id, "x"));
        EXPECT_EQ(GetMenuItemID(m, c.expectedPos), c.id) << c.id;
    }
    EXPECT_EQ(GetMenuItemCount(m), 7);
    DestroyMenu(m);
}

TEST(MenuData, InsertByCommandGoesIntoThePopupHoldingIt) {
    Fixture f;
    // Item 500 is in recent, so the new item goes in front of it there and the bar keeps its three
    // items.
    ASSERT_TRUE(InsertMenu(f.bar, 500, MF_BYCOMMAND | MF_STRING, 501, "&0 zero"));
    EXPECT_EQ(GetMenuItemCount(f.recent), 2);
    EXPECT_EQ(GetMenuItemID(f.recent, 0), 501u);
    EXPECT_EQ(GetMenuItemCount(f.bar), 3);
}

TEST(MenuData, DeleteDestroysPopupsRemoveKeepsThem) {
    Fixture f;
    // Later items close the gap, which moves Exit from position 4 to 3.
    ASSERT_TRUE(RemoveMenu(f.file, 3, MF_BYPOSITION));  // the Recent popup
    EXPECT_TRUE(IsMenu(f.recent));
    EXPECT_EQ(GetMenuItemCount(f.file), 4);
    EXPECT_EQ(GetMenuItemID(f.file, 3), 103u);
    // Attached again so that the delete below can find the popup from the bar, by way of file.
    AppendMenu(f.file, MF_POPUP, f.recent, "&Recent");
    ASSERT_TRUE(DeleteMenu(f.bar, f.recent, MF_BYCOMMAND));  // a popup found by its handle
    EXPECT_FALSE(IsMenu(f.recent));
    ASSERT_TRUE(DeleteMenu(f.bar, 103, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(f.bar, 103, MF_BYCOMMAND), (UINT)-1);
    EXPECT_FALSE(DeleteMenu(f.bar, 103, MF_BYCOMMAND));
    // A position past the end fails here, whereas InsertMenu treats it as an append.
    EXPECT_FALSE(DeleteMenu(f.bar, 7, MF_BYPOSITION));
}

TEST(MenuData, GetMenuStringTruncatesAndReportsLength) {
    Fixture f;
    // Room for four characters and the ending zero. "E&xit" has five, the ampersand included, so
    // "E&xi" is stored and 4 is returned.
    char small[5];
    EXPECT_EQ(GetMenuString(f.file, 103, small, sizeof small, MF_BYCOMMAND), 4);
    EXPECT_STREQ(small, "E&xi");
    // A missing item also clears the buffer, so the text of the previous call cannot be mistaken
    // for a result.
    EXPECT_EQ(GetMenuString(f.file, 9999, small, sizeof small, MF_BYCOMMAND), 0);
    EXPECT_STREQ(small, "");
}

TEST(MenuText, MnemonicsAndTabs) {
    // The mnemonic is reported in lower case, and underline is an index into the stripped text. In
    // "Fish && &Chips" the doubled ampersand becomes one literal character, so the C ends up at
    // index 7 of "Fish & Chips".
    struct Case {
        const char *text;
        char mnemonic;
        const char *label, *accel, *stripped;
        int underline;
    } cases[] = {
        {"&File", 'f', "&File", "", "File", 0},
        {"E&xit  QUEN", 'x', "E&xit  QUEN", "", "Exit  QUEN", 1},
        {"&Open/Dir...\tCtrl+O", 'o', "&Open/Dir...", "Ctrl+O", "Open/Dir...", 0},
        {"Fish && &Chips", 'c', "Fish && &Chips", "", "Fish & Chips", 7},
        {"Plain", 0, "Plain", "", "Plain", -1},
        {"&1 C:\\*.*", '1', "&1 C:\\*.*", "", "1 C:\\*.*", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Mnemonic(c.text), c.mnemonic) << c.text;
        EXPECT_EQ(LabelPart(c.text), c.label) << c.text;
        EXPECT_EQ(AccelPart(c.text), c.accel) << c.text;
        // Starts at -2 because -1 is a real answer, meaning no mnemonic. A call that never wrote u
        // would fail every row.
        int u = -2;
        EXPECT_EQ(StripMnemonic(LabelPart(c.text), &u), c.stripped) << c.text;
        EXPECT_EQ(u, c.underline) << c.text;
    }
}

TEST(MenuData, SeparatorsAndBreaksAreKept) {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING | MF_MENUBARBREAK, 1, "col2");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING | MF_HELP, 3, "&Help");
    EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION), (UINT)MF_MENUBARBREAK);
    EXPECT_EQ(GetMenuState(m, 1, MF_BYPOSITION), (UINT)MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(m, 3, MF_BYCOMMAND), (UINT)MF_HELP);
    // A separator occupies a position but cannot be highlighted or chosen.
    EXPECT_FALSE(Selectable(Lookup(m)->items[1]));
    DestroyMenu(m);
}

}  // namespace
