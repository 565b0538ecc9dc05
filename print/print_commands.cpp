// FIXME: the printing issue fills these in (print job, page setup, printer setup).
#include "print/print_commands.h"

void PrintView(HWND) {}
void PrintControlText(HWND, int) {}
void PageSetupCommand(HWND) {}
void PrinterSetupCommand(HWND) {}
