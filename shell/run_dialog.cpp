// RunDialog: every modal dialog of the program runs from its resource template by name.
#include "app/app_state.h"
#include "shell/frame_commands.h"

int RunDialog(HWND owner, DLGPROC proc, LPCSTR templateName) {
    if (!proc || !templateName) return -1;
    if (!owner) owner = g_app.frame;
    FARPROC instance = MakeProcInstance((FARPROC)proc, g_app.instance);
    int r = DialogBox(g_app.instance, templateName, owner, (DLGPROC)instance);
    FreeProcInstance(instance);
    return r;
}
