// The names a resource script may use without including any header: window, dialog and
// control styles, the standard dialog ids and the virtual keys. Values come from the API
// headers so the two can never disagree.
#include "platform/rc/symbols.h"

#include <cctype>
#include <map>

#include "windows.h"

namespace rc {

namespace {

// Gives script expressions the numeric values of window, control, dialog and key names without an
// #include. SYM() pairs the spelling of a name with its value from windows.h, and Table() gathers
// the pairs in one constant map. BuiltinSymbol() is the way in: the parser calls it for an
// identifier that is still a word after macro expansion. The operand of "#" is not macro-expanded,
// so the key stays "WS_POPUP" even where that name is itself a macro, while the second use expands
// to the number.
#define SYM(name) \
    { #name, (long)(name) }

// The map is built on the first call and kept for the rest of the program. If a name were listed
// twice, std::map would keep the first entry and silently drop the second. Values are stored as
// long, so a style with the top bit set, such as WS_POPUP, may be negative where long has 32 bits;
// the parser's cast to DWORD restores the same bits. VK_NUMPAD1 to VK_NUMPAD8 are written as
// literals, 0x61 to 0x68, and do not follow the header.
const std::map<std::string, long> &Table() {
    static const std::map<std::string, long> table = {
        // Window styles
        SYM(WS_OVERLAPPED),
        SYM(WS_POPUP),
        SYM(WS_CHILD),
        SYM(WS_MINIMIZE),
        SYM(WS_VISIBLE),
        SYM(WS_DISABLED),
        SYM(WS_CLIPSIBLINGS),
        SYM(WS_CLIPCHILDREN),
        SYM(WS_MAXIMIZE),
        SYM(WS_CAPTION),
        SYM(WS_BORDER),
        SYM(WS_DLGFRAME),
        SYM(WS_VSCROLL),
        SYM(WS_HSCROLL),
        SYM(WS_SYSMENU),
        SYM(WS_THICKFRAME),
        SYM(WS_GROUP),
        SYM(WS_TABSTOP),
        SYM(WS_MINIMIZEBOX),
        SYM(WS_MAXIMIZEBOX),
        SYM(WS_ICONIC),
        SYM(WS_SIZEBOX),
        SYM(WS_OVERLAPPEDWINDOW),
        SYM(WS_POPUPWINDOW),
        SYM(WS_CHILDWINDOW),
        SYM(WS_EX_DLGMODALFRAME),
        SYM(WS_EX_NOPARENTNOTIFY),
        SYM(WS_EX_TOPMOST),
        SYM(WS_EX_ACCEPTFILES),
        SYM(WS_EX_TRANSPARENT),
        // Dialog styles
        SYM(DS_ABSALIGN),
        SYM(DS_SYSMODAL),
        SYM(DS_LOCALEDIT),
        SYM(DS_SETFONT),
        SYM(DS_MODALFRAME),
        SYM(DS_NOIDLEMSG),
        SYM(DS_CENTER),
        // Buttons
        SYM(BS_PUSHBUTTON),
        SYM(BS_DEFPUSHBUTTON),
        SYM(BS_CHECKBOX),
        SYM(BS_AUTOCHECKBOX),
        SYM(BS_RADIOBUTTON),
        SYM(BS_3STATE),
        SYM(BS_AUTO3STATE),
        SYM(BS_GROUPBOX),
        SYM(BS_USERBUTTON),
        SYM(BS_AUTORADIOBUTTON),
        SYM(BS_OWNERDRAW),
        SYM(BS_LEFTTEXT),
        // Statics
        SYM(SS_LEFT),
        SYM(SS_CENTER),
        SYM(SS_RIGHT),
        SYM(SS_ICON),
        SYM(SS_BLACKRECT),
        SYM(SS_GRAYRECT),
        SYM(SS_WHITERECT),
        SYM(SS_BLACKFRAME),
        SYM(SS_GRAYFRAME),
        SYM(SS_WHITEFRAME),
        SYM(SS_SIMPLE),
        SYM(SS_LEFTNOWORDWRAP),
        SYM(SS_NOPREFIX),
        // Edits
        SYM(ES_LEFT),
        SYM(ES_CENTER),
        SYM(ES_RIGHT),
        SYM(ES_MULTILINE),
        SYM(ES_UPPERCASE),
        SYM(ES_LOWERCASE),
        SYM(ES_PASSWORD),
        SYM(ES_AUTOVSCROLL),
        SYM(ES_AUTOHSCROLL),
        SYM(ES_NOHIDESEL),
        SYM(ES_OEMCONVERT),
        SYM(ES_READONLY),
        SYM(ES_WANTRETURN),
        // List boxes
        SYM(LBS_NOTIFY),
        SYM(LBS_SORT),
        SYM(LBS_NOREDRAW),
        SYM(LBS_MULTIPLESEL),
        SYM(LBS_OWNERDRAWFIXED),
        SYM(LBS_OWNERDRAWVARIABLE),
        SYM(LBS_HASSTRINGS),
        SYM(LBS_USETABSTOPS),
        SYM(LBS_NOINTEGRALHEIGHT),
        SYM(LBS_MULTICOLUMN),
        SYM(LBS_WANTKEYBOARDINPUT),
        SYM(LBS_EXTENDEDSEL),
        SYM(LBS_DISABLENOSCROLL),
        SYM(LBS_STANDARD),
        // Combo boxes
        SYM(CBS_SIMPLE),
        SYM(CBS_DROPDOWN),
        SYM(CBS_DROPDOWNLIST),
        SYM(CBS_OWNERDRAWFIXED),
        SYM(CBS_OWNERDRAWVARIABLE),
        SYM(CBS_AUTOHSCROLL),
        SYM(CBS_OEMCONVERT),
        SYM(CBS_SORT),
        SYM(CBS_HASSTRINGS),
        SYM(CBS_NOINTEGRALHEIGHT),
        // Scroll bars
        SYM(SBS_HORZ),
        SYM(SBS_VERT),
        SYM(SBS_TOPALIGN),
        SYM(SBS_LEFTALIGN),
        SYM(SBS_BOTTOMALIGN),
        SYM(SBS_RIGHTALIGN),
        SYM(SBS_SIZEBOX),
        // Dialog answers
        SYM(IDOK),
        SYM(IDCANCEL),
        SYM(IDABORT),
        SYM(IDRETRY),
        SYM(IDIGNORE),
        SYM(IDYES),
        SYM(IDNO),
        // Virtual keys
        SYM(VK_LBUTTON),
        SYM(VK_RBUTTON),
        SYM(VK_CANCEL),
        SYM(VK_MBUTTON),
        SYM(VK_BACK),
        SYM(VK_TAB),
        SYM(VK_CLEAR),
        SYM(VK_RETURN),
        SYM(VK_SHIFT),
        SYM(VK_CONTROL),
        SYM(VK_MENU),
        SYM(VK_PAUSE),
        SYM(VK_CAPITAL),
        SYM(VK_ESCAPE),
        SYM(VK_SPACE),
        SYM(VK_PRIOR),
        SYM(VK_NEXT),
        SYM(VK_END),
        SYM(VK_HOME),
        SYM(VK_LEFT),
        SYM(VK_UP),
        SYM(VK_RIGHT),
        SYM(VK_DOWN),
        SYM(VK_SELECT),
        SYM(VK_PRINT),
        SYM(VK_EXECUTE),
        SYM(VK_SNAPSHOT),
        SYM(VK_INSERT),
        SYM(VK_DELETE),
        SYM(VK_HELP),
        SYM(VK_NUMPAD0),
        SYM(VK_NUMPAD9),
        SYM(VK_MULTIPLY),
        SYM(VK_ADD),
        SYM(VK_SEPARATOR),
        SYM(VK_SUBTRACT),
        SYM(VK_DECIMAL),
        SYM(VK_DIVIDE),
        SYM(VK_F1),
        SYM(VK_F2),
        SYM(VK_F3),
        SYM(VK_F4),
        SYM(VK_F5),
        SYM(VK_F6),
        SYM(VK_F7),
        SYM(VK_F8),
        SYM(VK_F9),
        SYM(VK_F10),
        SYM(VK_F11),
        SYM(VK_F12),
        SYM(VK_NUMLOCK),
        SYM(VK_SCROLL),
        {"VK_NUMPAD1", 0x61},
        {"VK_NUMPAD2", 0x62},
        {"VK_NUMPAD3", 0x63},
        {"VK_NUMPAD4", 0x64},
        {"VK_NUMPAD5", 0x65},
        {"VK_NUMPAD6", 0x66},
        {"VK_NUMPAD7", 0x67},
        {"VK_NUMPAD8", 0x68},
    };
    // Returning a reference is fine because the table is static, and it avoids copying the map for
    // each lookup.
    return table;
}

#undef SYM

}  // namespace

// Success is reported apart from the value because 0 is a real value here, for example for
// WS_OVERLAPPED and SS_LEFT.
bool BuiltinSymbol(const std::string &name, long &value) {
    const auto &t = Table();
    // The match is exact, so "idok" is not found, although the parser's keywords ignore case.
    auto it = t.find(name);
    // On a miss value is left untouched, so callers must test the result first. primary() then
    // reports an undefined symbol, while controlText() takes the word as a resource name.
    if (it == t.end()) return false;
    value = it->second;
    return true;
}

}  // namespace rc
