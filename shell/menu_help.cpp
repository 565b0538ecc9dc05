// Menu help: F1 on a highlighted menu item shows that command's topic of the help file.
#include "app/app_state.h"
#include "shell/frame_commands.h"

namespace {

// Turns a menu command number into a help topic number and opens the help file there. ShowMenuHelp
// gets the number from MenuHelpContext, where 0 means the command has no row, and then shows a
// message in place of the help window.
struct HelpRow {
    UINT command;
    DWORD context;
};

constexpr HelpRow kMenuHelp[] = {
    {96, 103},   {97, 106},   {98, 108},   {99, 107},   {101, 100},  {102, 102},  {103, 109},
    {104, 120},  {105, 123},  {106, 124},  {107, 121},  {108, 122},  {109, 127},  {110, 126},
    {111, 128},  {115, 125},  {140, 104},  {141, 105},  {142, 97},   {143, 98},   {144, 99},
    {200, 130},  {201, 133},  {202, 134},  {203, 131},  {205, 132},  {220, 112},  {221, 114},
    {222, 115},  {223, 116},  {250, 150},  {251, 151},  {252, 152},  {253, 153},  {254, 155},
    {255, 154},  {330, 110},  {331, 111},  {332, 113},  {1000, 157}, {1001, 156}, {1002, 180},
    {1003, 181}, {1004, 182}, {4001, 140}, {4002, 141}, {4004, 142},
};

}  // namespace

DWORD MenuHelpContext(UINT command) {
    for (const HelpRow &r : kMenuHelp)
        if (r.command == command) return r.context;
    return 0;
}

void ShowMenuHelp(UINT command) {
    // GetFocus gives null when no window of this thread has the focus; the frame then owns the
    // message or the help request.
    HWND owner = GetFocus();
    if (!owner) owner = g_app.frame;
    DWORD context = MenuHelpContext(command);
    if (!context) {
        MessageBox(owner, "No help available.", "Menu Help", MB_OK | MB_ICONINFORMATION);
        return;
    }
    g_app.helpUsed = TRUE;
    // An empty helpPath leaves WinHelp to find the file by its bare name.
    WinHelp(owner, g_app.helpPath[0] ? g_app.helpPath : "quen.hlp", HELP_CONTEXT, context);
}
