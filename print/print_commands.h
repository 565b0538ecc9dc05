// Printing's side of the frame's commands.
#pragma once

#include "windows.h"

// Print (99): the current view's file (or its selection), or the text of an editor's edit
// control or a result list (kind 2 or 3).
void PrintView(HWND view);
void PrintControlText(HWND control, int kind);
// Page Setup (97) and Printer Setup (98).
void PageSetupCommand(HWND frame);
void PrinterSetupCommand(HWND frame);
