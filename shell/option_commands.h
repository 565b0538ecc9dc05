// The option dialogs and program launch, as the frame's commands reach them.
#pragma once

#include "windows.h"

// File Open (250), File Search (251), Save Settings (252), Options (253), File Defaults (254).
void FileOpenOptionsCommand(HWND frame);
void FileSearchOptionsCommand(HWND frame);
void SaveSettingsCommand(HWND frame);
void OptionsCommand(HWND frame);
void FileDefaultsCommand(HWND frame);
// Launches one file (the current view's file, or one of a list).
void LaunchFile(HWND owner, LPCSTR path);

// The dialog procedures: Options ("OptsBox"), File Open Options ("FileOptionsBox"), Default
// File Names ("DefNamesBox"), Save Options ("SaveBox").
BOOL OPTSDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL FILEOPTSDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL DEFOPTSDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SAVEOPTSDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Writes BlockPointers last and tells whether QUEN.INI took it; on failure a message names the
// file and the options-changed flag is set again.
BOOL FinishSettingsWrite(HWND owner);
