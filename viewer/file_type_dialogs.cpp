// The dialogs of the file types and view modes and the frame's commands that run them: File
// Types (Settings by Type), Spcl Chars (Extended Char Handling) and Tabs (Tab Stops).
#include "viewer/file_type_dialogs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_state.h"
#include "app/dialog_color.h"
#include "app/settings.h"
#include "viewer/file_types.h"
#include "viewer/scroll.h"
#include "viewer/view_commands.h"
#include "viewer/view_context.h"
#include "viewer/view_window.h"

// Three modal dialogs edit how files are displayed: settings stored per file extension in
// QUEN.INI, the character handling of the current view, and the tab width. Each command opens its
// dialog, and the dialog procedure checks input before OK takes effect. The type dialog only
// writes the profile and reloads the type list, while the character dialog changes the view modes
// itself and restarts the buffer. The tab width travels through this global: TabsCommand seeds it,
// TABDLG replaces it on OK, and TabsCommand then hands it to the settings and to the view or
// editor.
INT16 g_tabDialogValue = 8;
// Static storage leaves both function pointers null until they are set, so TabsCommand tests each
// one before calling it.
TabHooks g_tabHooks;

namespace {

// Limits typing in the combo box and sizes the buffer in TypeOk, which adds one for the
// terminating NUL; the two must stay in step or a long extension would be cut.
constexpr int kExtensionChars = 19;
constexpr int kKindView = 1, kKindEditor = 2;  // the frame's focus kinds

void Warn(HWND owner, LPCSTR text) { MessageBox(owner, text, nullptr, MB_OK | MB_ICONEXCLAMATION); }

// A number field: TRUE with *value for an empty field (0) or a decimal integer; FALSE for
// anything else.
BOOL ReadNumberField(HWND dlg, int id, long *value) {
    char text[32] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    char *p = text;
    while (*p == ' ') ++p;
    *value = 0;
    if (!*p) return TRUE;
    // strtol sets errno on overflow but never clears it, so a leftover ERANGE would reject a good
    // number.
    errno = 0;
    char *end = nullptr;
    long v = strtol(p, &end, 10);
    while (end && *end == ' ') ++end;
    // Only trailing spaces may follow the digits: " 12 " gives 12, while "12a" and "abc" fail. On
    // failure *value stays 0.
    if (end == p || *end || errno == ERANGE) return FALSE;
    *value = v;
    return TRUE;
}

void SetCheck(HWND dlg, int id, BOOL on) { CheckDlgButton(dlg, id, on ? 1 : 0); }
BOOL Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) != 0; }
void Enable(HWND dlg, int id, BOOL on) { EnableWindow(GetDlgItem(dlg, id), on); }

// ---- Settings by Type ----------------------------------------------------------------------

void SetNumber(HWND dlg, int id, int value) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    SetDlgItemText(dlg, id, text);
}

// Loads the stored settings of one extension into the controls. If several mode flags are set,
// binary wins over text and text over hex; with none set the type is shown as text.
void ShowType(HWND dlg, LPCSTR extension) {
    FileTypeInfo info;
    ReadFileType(extension, &info);
    int button = info.binary ? IDC_TYPE_BINARY
                 : info.text ? IDC_TYPE_TEXT
                 : info.hex  ? IDC_TYPE_HEX
                             : IDC_TYPE_TEXT;
    CheckRadioButton(dlg, IDC_TYPE_TEXT, IDC_TYPE_BINARY, button);
    // Must run before the check boxes are filled below, because the rule overwrites the show-all,
    // new-line and CR LF ticks with the mode's defaults.
    ApplyTypeRadioRule(dlg, button);
    // A lockStart of 0 means no locked lines. A lockEnd of 0 with a start set is shown as an empty
    // Thru field, which ReadTypeFields turns back into 0.
    if (info.lockStart != 0) {
        SetCheck(dlg, IDC_TYPE_AUTOLOCK, TRUE);
        SetNumber(dlg, IDC_TYPE_LINES, info.lockStart);
        if (info.lockEnd != 0)
            SetNumber(dlg, IDC_TYPE_THRU, info.lockEnd);
        else
            SetDlgItemText(dlg, IDC_TYPE_THRU, "");
    } else {
        SetCheck(dlg, IDC_TYPE_AUTOLOCK, FALSE);
        SetDlgItemText(dlg, IDC_TYPE_LINES, "");
        SetDlgItemText(dlg, IDC_TYPE_THRU, "");
    }
    SetCheck(dlg, IDC_TYPE_CRNEWLINE, info.crNewLine);
    SetCheck(dlg, IDC_TYPE_SHOWALL, info.showAll);
    SetCheck(dlg, IDC_TYPE_SHOWCRLF, info.showCrLf);
    SetCheck(dlg, IDC_TYPE_STRIP, info.strip);
    SetCheck(dlg, IDC_TYPE_UTF8, info.utf8);
    SetNumber(dlg, IDC_TYPE_TAB, info.tab);
    SetDlgItemText(dlg, IDC_TYPE_EXTENSION, extension);
}

// The fields checked before anything is written; FALSE after a message.
struct TypeFields {
    long tab;
    long lines;
    long thru;
};

// Checks the numeric fields and normalises them, so that TypeOk can refuse bad input before it
// touches the profile. A failed check moves the focus to the field concerned and leaves the dialog
// open.
BOOL ReadTypeFields(HWND dlg, TypeFields *f) {
    if (!ReadNumberField(dlg, IDC_TYPE_TAB, &f->tab) || f->tab > kMaxTabSize) {
        Warn(dlg, "Tab stops must be a number from 1 to 255.");
        SetFocus(GetDlgItem(dlg, IDC_TYPE_TAB));
        return FALSE;
    }
    // An empty field reads as 0, so leaving Tab blank stores 8.
    if (f->tab <= 0) f->tab = 8;
    f->lines = f->thru = 0;
    // With the lock box clear, whatever Lines and Thru hold is neither checked nor kept; both are
    // stored as 0, which ShowType reads as unlocked.
    if (!Checked(dlg, IDC_TYPE_AUTOLOCK)) return TRUE;
    if (!ReadNumberField(dlg, IDC_TYPE_LINES, &f->lines) ||
        !ReadNumberField(dlg, IDC_TYPE_THRU, &f->thru) || f->lines < 0 || f->thru < 0 ||
        f->lines > 32767 || f->thru > 32767) {
        Warn(dlg, "Lines and Thru take line numbers from 1 to 32767.");
        SetFocus(GetDlgItem(dlg, IDC_TYPE_LINES));
        return FALSE;
    }
    if (f->lines != 0 && f->thru != 0 && f->thru < f->lines) {
        Warn(dlg, "Thru must not be below Lines.");
        SetFocus(GetDlgItem(dlg, IDC_TYPE_THRU));
        return FALSE;
    }
    // An end without a start has no meaning: Lines empty with Thru 9 is stored as 0 and 0.
    if (f->lines == 0) f->thru = 0;
    return TRUE;
}

// Writes the type's section; FALSE when QUEN.INI could not be written.
BOOL WriteType(HWND dlg, LPCSTR ext, const TypeFields &f) {
    struct {
        LPCSTR key;
        int value;
    } keys[] = {
        {"Text", Checked(dlg, IDC_TYPE_TEXT)},
        {"Hex", Checked(dlg, IDC_TYPE_HEX)},
        {"Binary", Checked(dlg, IDC_TYPE_BINARY)},
        {"NewLineCR", Checked(dlg, IDC_TYPE_CRNEWLINE)},
        {"ShowAllChars", Checked(dlg, IDC_TYPE_SHOWALL)},
        {"ShowCRLF", Checked(dlg, IDC_TYPE_SHOWCRLF)},
        {"Strip7", Checked(dlg, IDC_TYPE_STRIP)},
        {"tab", (int)f.tab},
        {"LockStart", (int)f.lines},
        {"LockEnd", (int)f.thru},
    };
    // Stops at the first failed write; keys written before it stay in the profile.
    for (const auto &k : keys)
        if (!WriteTypeKey(ext, k.key, k.value)) return FALSE;
    // UTF-8 is kept only where it is set, so the sections of older types stay as they were.
    if (Checked(dlg, IDC_TYPE_UTF8)) return WriteTypeKey(ext, "UTF8", 1);
    // A null value makes the profile call delete the key rather than store an empty one.
    return WritePrivateProfileString(ext, "UTF8", nullptr, QUEN_INI);
}

// Validates the extension and the fields, registers a new type, then writes its section. FALSE
// keeps the dialog open; an empty extension returns TRUE, so OK closes the dialog without writing
// anything.
BOOL TypeOk(HWND dlg) {
    char ext[kExtensionChars + 1] = "";
    GetDlgItemText(dlg, IDC_TYPE_EXTENSION, ext, sizeof ext);
    if (!ext[0]) return TRUE;
    if (ext[0] == '.') {
        Warn(dlg, "The extent must be three or fewer characters\nwithout the '.'");
        return FALSE;
    }
    // A section name holding ']' can never be read back from the profile.
    if (strchr(ext, ']') || strchr(ext, '[') == ext) {
        Warn(dlg, "An extension cannot start with '[' or hold ']'.");
        return FALSE;
    }
    TypeFields f;
    if (!ReadTypeFields(dlg, &f)) return FALSE;
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    FileTypeInfo found;
    BOOL ok = TRUE;
    // Only an extension not yet listed needs a number; a known one just has its section rewritten.
    if (!FindFileType(ext, &found)) {
        int number = FirstFreeTypeNumber();
        if (number == 0 || TypeListCount() >= kMaxFileTypes) {
            SetCursor(old);
            Warn(dlg, "At most 100 file types can be defined.");
            return FALSE;
        }
        char key[8];
        snprintf(key, sizeof key, "%d", number);
        // Lists the extension under its free number, for example 7=LOG, ahead of its own section.
        // If this write fails, WriteType is skipped.
        ok = WritePrivateProfileString(SPECIAL_TYPES_SECTION, key, ext, QUEN_INI);
    }
    ok = ok && WriteType(dlg, ext, f);
    SetCursor(old);
    if (!ok) {
        Warn(dlg, "Could not write the file type to QUEN.INI.");
        return FALSE;
    }
    // Rereads the list so that it includes an extension added just now.
    LoadTypeList();
    return TRUE;
}

// ---- Extended Char Handling ----------------------------------------------------------------

struct ExtcStart {
    BOOL crNewLine;
    BOOL dumpRaw;
    BOOL showCrLf;
};
ExtcStart s_extc;

// Fills the boxes from the current modes. Hex hides binary when both are set. The new-line and CR
// LF boxes show their flags only in binary mode and otherwise start clear, whatever the flags
// hold.
void ExtcInit(HWND dlg) {
    BOOL hex = g_viewModes.hex;
    BOOL binary = !hex && g_viewModes.binary;
    s_extc.crNewLine = binary && g_viewModes.crNewLine;
    // One box serves two flags: in hex mode it stands for showAll, otherwise for binary. ExtcOk
    // writes it back by the same split.
    s_extc.dumpRaw = hex ? g_viewModes.showAll : g_viewModes.binary;
    s_extc.showCrLf = binary && g_view.look.showCrLf;
    Enable(dlg, IDC_EXTC_CRNEWLINE, !hex);
    SetCheck(dlg, IDC_EXTC_CRNEWLINE, s_extc.crNewLine);
    SetCheck(dlg, IDC_EXTC_DUMPRAW, s_extc.dumpRaw);
    SetCheck(dlg, IDC_EXTC_SHOWCRLF, s_extc.showCrLf);
    Enable(dlg, IDC_EXTC_SHOWCRLF, binary);
}

// Flips the box itself, then keeps the CR LF box in line with it. Turning raw off clears and
// disables CR LF; turning it on outside hex mode enables CR LF and restores the view's current
// setting.
void ExtcDumpRawClicked(HWND dlg) {
    BOOL on = !Checked(dlg, IDC_EXTC_DUMPRAW);
    SetCheck(dlg, IDC_EXTC_DUMPRAW, on);
    if (!on) {
        SetCheck(dlg, IDC_EXTC_SHOWCRLF, FALSE);
        Enable(dlg, IDC_EXTC_SHOWCRLF, FALSE);
    } else if (!g_viewModes.hex) {
        Enable(dlg, IDC_EXTC_SHOWCRLF, TRUE);
        SetCheck(dlg, IDC_EXTC_SHOWCRLF, g_view.look.showCrLf);
    }
}

// Applies the changes, each from the top line's offset; 1 when something changed.
int ExtcOk(HWND dlg) {
    // The match is held by line number, and a restart in another mode can number lines
    // differently. It is dropped even if no box changed.
    ClearFoundMatch();
    int changed = 0;
    BOOL crlf = Checked(dlg, IDC_EXTC_SHOWCRLF);
    if (crlf != s_extc.showCrLf) {
        g_view.look.showCrLf = crlf;
        RestartAtTopOffset();
        changed = 1;
    }
    BOOL cr = Checked(dlg, IDC_EXTC_CRNEWLINE);
    // Tested before the raw box is applied, so this looks at the mode the dialog opened in, not
    // the one being chosen.
    if (!g_viewModes.hex && g_viewModes.binary && cr != s_extc.crNewLine) {
        g_viewModes.crNewLine = cr;
        RestartAtTopOffset();
        changed = 1;
    }
    BOOL raw = Checked(dlg, IDC_EXTC_DUMPRAW);
    // Comes last because it can switch the mode. Clearing raw in a binary view that shows CR LF
    // first turns showCrLf off and restarts, then clears binary and restarts again; the result is
    // still 1.
    if (raw != s_extc.dumpRaw) {
        if (g_viewModes.hex)
            g_viewModes.showAll = raw;
        else
            g_viewModes.binary = raw;
        RestartAtTopOffset();
        changed = 1;
    }
    return changed;
}

// The view a command acts on, made current; 0 when there is none.
HWND CurrentView() {
    HWND view = g_view.current;
    if (!view || !IsWindow(view) || !ViewWinData(view)) return 0;
    return g_view.fileLoaded ? view : 0;
}

}  // namespace

// Sets the boxes that depend on the mode to its defaults and enables those that apply. Text, for
// example, clears all three and leaves only the new-line box usable; binary ticks show-all and
// locks it. Stored settings must be applied after this call, since it discards the earlier ticks.
void ApplyTypeRadioRule(HWND dlg, int button) {
    struct Rule {
        int button;
        BOOL showAllOn, showAllEnabled, crOn, crEnabled, crlfOn, crlfEnabled;
    };
    static const Rule rules[] = {
        {IDC_TYPE_HEX, FALSE, TRUE, FALSE, FALSE, FALSE, FALSE},
        {IDC_TYPE_TEXT, FALSE, FALSE, FALSE, TRUE, FALSE, FALSE},
        {IDC_TYPE_BINARY, TRUE, FALSE, FALSE, TRUE, FALSE, TRUE},
    };
    for (const Rule &r : rules) {
        if (r.button != button) continue;
        SetCheck(dlg, IDC_TYPE_SHOWALL, r.showAllOn);
        Enable(dlg, IDC_TYPE_SHOWALL, r.showAllEnabled);
        SetCheck(dlg, IDC_TYPE_CRNEWLINE, r.crOn);
        Enable(dlg, IDC_TYPE_CRNEWLINE, r.crEnabled);
        SetCheck(dlg, IDC_TYPE_SHOWCRLF, r.crlfOn);
        Enable(dlg, IDC_TYPE_SHOWCRLF, r.crlfEnabled);
        Enable(dlg, IDC_TYPE_STRIP, TRUE);
    }
}

BOOL TYPEDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            LoadTypeList();
            HWND combo = GetDlgItem(dlg, IDC_TYPE_EXTENSION);
            SendMessage(combo, CB_LIMITTEXT, kExtensionChars, 0);
            for (int i = 0; i < TypeListCount(); ++i)
                SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)TypeListEntry(i));
            ShowType(dlg, TypeListEntry(0));
            if (TypeListCount() > 0) SendMessage(combo, CB_SETCURSEL, 0, 0);
            return TRUE;
        }
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND: {
            int id = LOWORD(wParam);
            switch (id) {
                case IDC_TYPE_TEXT:
                case IDC_TYPE_HEX:
                case IDC_TYPE_BINARY:
                    // Clears every button whose ID lies between the two ends before checking one,
                    // so the hex button's ID must lie between those of text and binary.
                    CheckRadioButton(dlg, IDC_TYPE_TEXT, IDC_TYPE_BINARY, id);
                    ApplyTypeRadioRule(dlg, id);
                    return TRUE;
                case IDC_TYPE_EXTENSION:
                    if (HIWORD(lParam) == CBN_SELCHANGE) {
                        int sel =
                            (int)SendDlgItemMessage(dlg, IDC_TYPE_EXTENSION, CB_GETCURSEL, 0, 0);
                        if (sel >= 0) ShowType(dlg, TypeListEntry(sel));
                    }
                    return TRUE;
                case IDOK:
                    if (TypeOk(dlg)) EndDialog(dlg, IDOK);
                    return TRUE;
                case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
            }
            break;
        }
    }
    (void)lParam;
    return FALSE;
}

BOOL EXTCDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: ExtcInit(dlg); return TRUE;
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_EXTC_DUMPRAW: ExtcDumpRawClicked(dlg); return TRUE;
                // Ends with 1 only when something changed, so OK without changes looks like Cancel
                // to SpecialCharsCommand and causes no repaint.
                case IDOK: EndDialog(dlg, ExtcOk(dlg) ? 1 : 0); return TRUE;
                case IDCANCEL: EndDialog(dlg, 0); return TRUE;
            }
            break;
    }
    return FALSE;
}

BOOL TABDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            SetNumber(dlg, IDC_TAB_EDIT, g_tabDialogValue);
            HWND edit = GetDlgItem(dlg, IDC_TAB_EDIT);
            SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
            SetFocus(edit);
            // FALSE tells the dialog manager to keep the focus just set; TRUE would let it choose
            // the control itself.
            return FALSE;
        }
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: {
                    long v = 0;
                    char text[32] = "";
                    GetDlgItemText(dlg, IDC_TAB_EDIT, text, sizeof text);
                    // The raw text is checked too because ReadNumberField accepts an empty field
                    // as 0, and here an empty field must be refused.
                    if (!ReadNumberField(dlg, IDC_TAB_EDIT, &v) || !text[0] || v > kMaxTabSize) {
                        Warn(dlg, "Tab spacing must be a number from 1 to 255.");
                        SetFocus(GetDlgItem(dlg, IDC_TAB_EDIT));
                        return TRUE;
                    }
                    // Zero or less becomes 1 here, unlike the type dialog, where it becomes 8.
                    g_tabDialogValue = (INT16)(v <= 0 ? 1 : v);
                    EndDialog(dlg, IDOK);
                    return TRUE;
                }
                case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
            }
            break;
    }
    return FALSE;
}

void FileTypesCommand(HWND frame) {
    DialogBox(g_app.instance, "TYPESBOX", frame ? frame : g_app.frame, (DLGPROC)TYPEDLG);
}

void SpecialCharsCommand(HWND frame) {
    HWND view = CurrentView();
    if (!view) return;
    int r = DialogBox(g_app.instance, "EXTCBOX", frame ? frame : g_app.frame, (DLGPROC)EXTCDLG);
    if (r == 1 && IsWindow(view)) RefreshView(view);
}

// Edits the tab width of the active view or editor, and always makes the accepted value the new
// default in the settings. With neither a view nor an editor in focus, only that default changes;
// with the view kind but no usable view, nothing happens.
void TabsCommand(HWND frame, int kind, HWND document) {
    HWND view = kind == kKindView ? CurrentView() : 0;
    if (kind == kKindView && !view) return;
    HWND editor = kind == kKindEditor && document && IsWindow(document) ? document : 0;
    if (view)
        g_tabDialogValue = g_viewModes.tabSize;
    else if (editor && g_tabHooks.editorTab)
        g_tabDialogValue = (INT16)g_tabHooks.editorTab(editor);
    else
        g_tabDialogValue = g_settings.Tabs;
    // Keeps an unset or negative width out of the dialog.
    if (g_tabDialogValue < 1) g_tabDialogValue = 8;
    int r = DialogBox(g_app.instance, "TABBOX", frame ? frame : g_app.frame, (DLGPROC)TABDLG);
    if (r != IDOK) return;
    g_settings.Tabs = g_tabDialogValue;
    g_settings.optionsChanged = TRUE;
    ClearFoundMatch();
    // The window is tested again because the modal dialog ran a message loop, during which the
    // view or editor could have been destroyed.
    if (view && IsWindow(view)) {
        g_viewModes.tabSize = g_tabDialogValue;
        RefreshView(view);
    } else if (editor && IsWindow(editor) && g_tabHooks.setEditorTab) {
        g_tabHooks.setEditorTab(editor, g_tabDialogValue);
    }
}
