// FIXME: the option dialogs and program launch issue fills these in.
#include "shell/option_commands.h"

void FileOpenOptionsCommand(HWND) {}
void FileSearchOptionsCommand(HWND) {}
void SaveSettingsCommand(HWND) {}
void OptionsCommand(HWND) {}
void FileDefaultsCommand(HWND) {}
