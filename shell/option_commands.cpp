// FIXME: the option dialogs and program launch issue fills these in.
#include "shell/option_commands.h"

#include "filesearch/criteria_dialogs.h"

void FileOpenOptionsCommand(HWND) {}
// Options menu, File Search... (251): the file search's disk list dialog.
void FileSearchOptionsCommand(HWND frame) { RunDiskListDialog(frame); }
void SaveSettingsCommand(HWND) {}
void OptionsCommand(HWND) {}
void FileDefaultsCommand(HWND) {}
void LaunchFile(HWND, LPCSTR) {}
