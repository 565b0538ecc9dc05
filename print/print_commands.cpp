// The frame's print commands: Print, Page Setup and Printer Setup.
#include "print/print_commands.h"

#include "app/app_state.h"
#include "print/print_state.h"

void PrintView(HWND view) { PrintWindow(view, PRINT_VIEW); }

void PrintControlText(HWND control, int kind) {
    PrintWindow(control, kind == 3 ? PRINT_LIST : PRINT_EDITOR);
}

void PageSetupCommand(HWND frame) {
    DialogBox(g_app.instance, "PageBox", frame, (DLGPROC)PRNPAGEDLG);
}

void PrinterSetupCommand(HWND frame) {
    DialogBox(g_app.instance, "PrnSetBox", frame, (DLGPROC)PRNSETDLG);
}
