// Compiled resources: menus, accelerators, dialog templates, string tables and the bytes of the
// icon, cursor and bitmap files a resource script names. The build compiles each .rc file with
// the quen-rc tool into a C++ source that registers its module's resources at start.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "windows.h"

namespace rc {

// Accelerator flags
constexpr BYTE kAccelVirtKey = 0x01;
constexpr BYTE kAccelNoInvert = 0x02;
constexpr BYTE kAccelShift = 0x04;
constexpr BYTE kAccelControl = 0x08;
constexpr BYTE kAccelAlt = 0x10;

struct MenuItem {
    std::string text;  // "&Open/Dir...\tCtrl+O"; empty for a separator
    UINT id = 0;
    UINT flags = 0;  // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP, MF_HELP, MF_MENUBREAK...
    std::vector<MenuItem> popup;  // items of a POPUP
};

struct Menu {
    std::vector<MenuItem> items;
};

struct Accelerator {
    WORD key = 0;  // virtual key (kAccelVirtKey) or character
    WORD cmd = 0;
    BYTE flags = 0;
};

struct DialogItem {
    std::string className;  // "button", "edit", "static", "listbox", "combobox", "scrollbar", or a
                            // registered class
    std::string text;
    int id = 0;
    DWORD style = 0;  // WS_CHILD | WS_VISIBLE plus the statement's defaults and given styles
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
    std::string caption;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    std::string fontName;              // empty: the system font
    int fontPoints = 0;
    std::string menu;
    std::string className;
    std::vector<DialogItem> items;
};

enum class FileKind { Icon, Cursor, Bitmap };

struct Module {
    std::map<std::string, Menu> menus;  // keys upper-cased
    std::map<std::string, std::vector<Accelerator>> accelerators;
    std::map<std::string, DialogTemplate> dialogs;
    std::map<UINT, std::string> strings;
    std::map<std::string, std::vector<unsigned char>> icons;    // .ico file bytes
    std::map<std::string, std::vector<unsigned char>> cursors;  // .cur file bytes
    std::map<std::string, std::vector<unsigned char>> bitmaps;  // .bmp file bytes
};

// Parses a resource script. Referenced files are read relative to baseDir through readFile
// (so the tool reads from disk and the run-time registry uses embedded bytes).
// On a syntax error returns nullptr and sets error to "FILE:LINE: message".
std::unique_ptr<Module> ParseScript(const std::string &text, const std::string &fileName,
                                    const std::string &baseDir, std::string &error);

// Reads a file named relative to the script's folder ("inc/ids.h", "icons/app.ico"; '/'
// separators) into out; false when it cannot be read.
using FileReader = std::function<bool(const std::string &relPath, std::vector<unsigned char> &out)>;
// The same with the files coming from reader. Every file read (includes, icons, cursors,
// bitmaps) is appended to filesRead when given, relative to the script's folder, each once.
std::unique_ptr<Module> ParseScript(const std::string &text, const std::string &fileName,
                                    const FileReader &reader, std::string &error,
                                    std::vector<std::string> *filesRead = nullptr);
// The key a name is stored under: upper-cased, or "#N" for a number (MAKEINTRESOURCE or "#N").
std::string ResourceKey(LPCSTR name);

// The resources of the program: registered once at start by the generated source.
// A later registration replaces the earlier one; nullptr clears it.
void RegisterModule(std::unique_ptr<Module> module);
const Module *ProgramModule();  // nullptr when none was registered

// Look-ups by name (case-insensitive) or by MAKEINTRESOURCE number ("#12" form).
const Menu *FindMenu(LPCSTR name);
const std::vector<Accelerator> *FindAccelerators(LPCSTR name);
const DialogTemplate *FindDialog(LPCSTR name);
const std::vector<unsigned char> *FindFile(FileKind kind, LPCSTR name);

}  // namespace rc
