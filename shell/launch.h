// Program launch: the file itself when it is a program, else the program WIN.INI associates
// with its extension, else the default editor; the Launch dialog when launches are confirmed.
#pragma once

#include "windows.h"

enum LaunchKind { LAUNCH_PROGRAM = 1, LAUNCH_ASSOCIATED = 2, LAUNCH_EDITOR = 3 };
constexpr int kCommandLineSize = 290;

// The part of path after its last ':' or '\' when shorter than limit, else empty.
void LastPathComponent(LPCSTR path, LPSTR out, int limit);
// Fills commandLine (kCommandLineSize bytes) with the program part for target; the kind.
int FindProgramFor(LPCSTR target, LPSTR commandLine);
// Runs a command line; FALSE when it did not run (the message shown).
BOOL LaunchCommandLine(LPCSTR commandLine);
BOOL LAUNCHDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
