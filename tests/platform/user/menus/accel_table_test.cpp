// Matching keyboard messages to accelerator entries: virtual keys with exact modifiers,
// character entries on WM_CHAR and WM_SYSCHAR.
#include <gtest/gtest.h>

#include "platform/user/menus/accel_table.h"

namespace {

using plat::menus::MatchAccelerator;
using rc::kAccelAlt;
using rc::kAccelControl;
using rc::kAccelShift;
using rc::kAccelVirtKey;

// Each entry holds a key, a command and its flags. The commands are all different, so a command
// identifies the entry that matched. The three F3 entries differ only in their modifiers, which
// shows that a match depends on these and not on the first entry with the right key.
const std::vector<rc::Accelerator> kTable = {
    {'O', 101, kAccelVirtKey | kAccelControl},
    {VK_F3, 203, kAccelVirtKey},
    {VK_F3, 200, kAccelVirtKey | kAccelShift},
    {VK_F3, 204, kAccelVirtKey | kAccelAlt},
    {VK_F4, 103, kAccelVirtKey | kAccelAlt},
    {VK_INSERT, 220, kAccelVirtKey | kAccelControl},
    {VK_BACK, 330, kAccelVirtKey | kAccelAlt},
    {'q', 900, 0},          // a character entry
    {'z', 901, kAccelAlt},  // a character entry with Alt
};

// Character entries still heed Alt: 'q' fails on WM_SYSCHAR with Alt down, and 'z' fails on
// WM_CHAR without it. The last case has a fitting key and modifier but the wrong message.
TEST(AcceleratorMatch, Table) {
    struct Case {
        UINT msg, key;
        bool ctrl, shift, alt;
        int cmd;  // -1: no match
    } cases[] = {
        {WM_KEYDOWN, 'O', true, false, false, 101},
        {WM_KEYDOWN, 'O', false, false, false, -1},  // plain O is typing
        {WM_KEYDOWN, 'O', true, true, false, -1},    // extra Shift does not match
        {WM_KEYDOWN, VK_F3, false, false, false, 203},
        {WM_KEYDOWN, VK_F3, false, true, false, 200},
        {WM_SYSKEYDOWN, VK_F3, false, false, true, 204},
        {WM_SYSKEYDOWN, VK_F4, false, false, true, 103},
        {WM_KEYDOWN, VK_F4, false, false, false, -1},
        {WM_KEYDOWN, VK_INSERT, true, false, false, 220},
        {WM_SYSKEYDOWN, VK_BACK, false, false, true, 330},
        {WM_KEYUP, VK_F3, false, false, false, -1},  // key-ups never fire
        {WM_CHAR, 'q', false, false, false, 900},
        {WM_CHAR, 'q', true, true, false, 900},  // character entries ignore Ctrl and Shift
        {WM_KEYDOWN, 'Q', false, false, false, -1},
        {WM_SYSCHAR, 'q', false, false, true, -1},
        {WM_SYSCHAR, 'z', false, false, true, 901},
        {WM_CHAR, 'z', false, false, false, -1},
        {WM_COMMAND, 'O', true, false, false, -1},
    };
    for (const Case &c : cases) {
        // The result is an index into the table, negative when nothing matches, so it must be
        // tested before it is used to read the command.
        int i = MatchAccelerator(kTable, c.msg, c.key, c.ctrl, c.shift, c.alt);
        EXPECT_EQ(i < 0 ? -1 : (int)kTable[i].cmd, c.cmd)
            << "msg " << c.msg << " key " << c.key << " ctrl " << c.ctrl << " shift " << c.shift
            << " alt " << c.alt;
    }
}

TEST(AcceleratorTables, HandlesAreNonZeroAndKeepTheirEntries) {
    HACCEL a = plat::menus::NewAccelTable(kTable);
    // The second table is made before the first is looked up, so the size check below also shows
    // that adding one leaves the earlier one intact.
    HACCEL b = plat::menus::NewAccelTable({{'X', 1, kAccelVirtKey}});
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    ASSERT_NE(plat::menus::LookupAccelTable(a), nullptr);
    EXPECT_EQ(plat::menus::LookupAccelTable(a)->size(), kTable.size());
    // Zero and a number not handed out here both give a null pointer, so a caller can test the
    // result.
    EXPECT_EQ(plat::menus::LookupAccelTable(0), nullptr);
    EXPECT_EQ(plat::menus::LookupAccelTable(0xFFF0), nullptr);
}

}  // namespace
