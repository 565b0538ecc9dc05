// The file search's criteria dialogs: GrepBox with its enabling rules, the disk list, and the
// size and date limits with their parsers' messages.
#include "filesearch/criteria_dialogs.h"

#include <cctype>
#include <cstring>

#include "app/dialog_color.h"
#include "app/settings.h"
#include "filesearch/file_search_engine.h"
#include "filesearch/search_criteria.h"
#include "search/search.h"

namespace {

// Runs the modal dialogs that edit the search criteria in g_criteria and the disk list in
// g_settings. GrepInit fills GrepBox from the criteria, GrepCommand keeps its boxes consistent as
// they are clicked, and GrepOk checks the input before storing it. The size and date dialogs share
// one set of functions, driven by a LimitBox table, and store their limits on their own OK, so a
// later Cancel in GrepBox does not undo them. The disk list is edited in the copy s_disks and
// reaches the settings on OK.
bool HasFindString() { return g_findPattern.findString1[0] || g_findPattern.hexLen1 > 0; }

BOOL Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) != 0; }

void Enable(HWND dlg, int id, BOOL on) { EnableWindow(GetDlgItem(dlg, id), on); }

// Modal: returns only when the dialog has closed, with the value its procedure gave to EndDialog.
// Without an owner the frame takes that role.
int Run(HWND owner, LPCSTR name, DLGPROC proc) {
    return DialogBox(g_app.instance, name, owner ? owner : g_app.frame, proc);
}

// ---- GrepBox ---------------------------------------------------------------------------------

const int s_maskButtons[4] = {1010, 1012, 1013, 1014};

void LinesRule(HWND dlg) {
    // List Matching lines needs both Containing and Create List Window.
    BOOL on = Checked(dlg, 702) && Checked(dlg, 707) && IsWindowEnabled(GetDlgItem(dlg, 702));
    Enable(dlg, 708, on);
    // A disabled box still reports its check mark, so the mark goes too and GrepOk cannot read a
    // stale one.
    if (!on) CheckDlgButton(dlg, 708, 0);
}

// Only switches boxes off. Whoever obtains a find string, as case 704 of GrepCommand does, has to
// enable 702 and 708 again.
void NoStringRule(HWND dlg) {
    if (HasFindString()) return;
    CheckDlgButton(dlg, 702, 0);
    CheckDlgButton(dlg, 708, 0);
    Enable(dlg, 702, FALSE);
    Enable(dlg, 708, FALSE);
}

void GrepInit(HWND dlg) {
    CheckDlgButton(dlg, 702, g_criteria.containing);
    CheckDlgButton(dlg, 708, g_criteria.containing && g_criteria.listLines);
    // Create List Window starts checked on each run; it is not kept in g_criteria.
    CheckDlgButton(dlg, 707, 1);
    CheckDlgButton(dlg, 1008, g_criteria.onlyLimb);
    CheckDlgButton(dlg, 706, g_criteria.onlyStartDir);
    // Has to follow the check marks above, since it overrides them when there is no find string.
    NoStringRule(dlg);
    // A limits box can be used only while at least one of its three limits is set, so a stored
    // "use" flag without limits shows as unchecked.
    bool dateSet = g_criteria.dated.set || g_criteria.newer.set || g_criteria.older.set;
    bool sizeSet =
        g_criteria.sizeEqual.set || g_criteria.sizeLarger.set || g_criteria.sizeSmaller.set;
    CheckDlgButton(dlg, 713, dateSet && g_criteria.useDateLimits);
    Enable(dlg, 713, dateSet);
    CheckDlgButton(dlg, 712, sizeSet && g_criteria.useSizeLimits);
    Enable(dlg, 712, sizeSet);
    for (int i = 0; i < 4; ++i) {
        char mask[PATH_SIZE] = "";
        GetMask(i + 1, mask, sizeof mask);
        SetDlgItemText(dlg, s_maskButtons[i], mask);
    }
    char dir[PATH_SIZE] = "";
    // A path from the hook also becomes the current drive and directory. GrepOk relies on this:
    // when the edit is left untouched it changes no directory at all.
    LPCSTR windows =
        g_fileSearchEngineHooks.dirWindowsPath ? g_fileSearchEngineHooks.dirWindowsPath() : "";
    if (windows && windows[0]) {
        lstrcpyn(dir, windows, sizeof dir);
        // _chdrive counts from 1 for A, so "c:" gives 'C' - 'A' + 1 = 3.
        if (dir[1] == ':') _chdrive((toupper((unsigned char)dir[0]) - 'A') + 1);
        _chdir(dir);
    } else {
        _getcwd(dir, sizeof dir);
    }
    SetDlgItemText(dlg, 709, dir);
    // GrepOk takes a set modify flag to mean that the user typed a start directory, so filling the
    // edit here must leave it clear.
    SendDlgItemMessage(dlg, 709, EM_SETMODIFY, FALSE, 0);
    SetDlgItemText(dlg, 701, g_criteria.maskText[0] ? g_criteria.maskText : "*.*");
    // Selects the whole mask (start 0, end -1, packed in lParam), so that typing replaces it.
    SendDlgItemMessage(dlg, 701, EM_SETSEL, 0, MAKELONG(0, -1));
    SetFocus(GetDlgItem(dlg, 701));
}

// OK: FALSE keeps the dialog open (a start directory that cannot be made current).
BOOL GrepOk(HWND dlg) {
    if (SendDlgItemMessage(dlg, 709, EM_GETMODIFY, 0, 0)) {
        char dir[PATH_SIZE];
        GetDlgItemText(dlg, 709, dir, sizeof dir - 1);
        int n = lstrlen(dir);
        while (n > 0 && dir[n - 1] == ' ') dir[--n] = 0;
        // The length test keeps the root "C:\" (3 characters) whole, while "C:\DOS\" becomes
        // "C:\DOS".
        if (n > 3 && dir[n - 1] == '\\') dir[--n] = 0;
        if (n >= 2 && dir[1] == ':') {
            if (ChangeDrive((toupper((unsigned char)dir[0]) - 'A') + 1) != 0) return FALSE;
        }
        // A text such as "D:" is done after the drive change above, and an empty one changes
        // nothing, so neither reaches _chdir.
        if (n > 2 && _chdir(dir) != 0) {
            MessageBox(dlg, "Start directory not found.", nullptr, MB_OK | MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(dlg, 709));
            return FALSE;
        }
        g_criteria.startDirTyped = TRUE;
    } else {
        g_criteria.startDirTyped = FALSE;
    }
    char mask[PATH_SIZE];
    GetDlgItemText(dlg, 701, mask, sizeof mask);
    // The name part must be a well-formed pattern.
    const char *name = mask;
    // Each separator moves name past it: "C:\DOS\*.TXT" ends with name at "*.TXT", and a mask
    // without separators is checked whole.
    for (const char *p = mask; *p; ++p)
        if (*p == '\\' || *p == ':') name = p + 1;
    // Only names holding '+' or '[' go to the pattern check; plain wildcards pass without it, as
    // does everything when no hook is installed.
    if (!mask[0] ||
        (strpbrk(name, "+[") && g_dirHooks.checkPattern && !g_dirHooks.checkPattern(name))) {
        MessageBox(dlg, "Invalid file mask.", nullptr, MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(dlg, 701));
        return FALSE;
    }
    // The mask and the check boxes are stored only after both checks have passed, so a refused OK
    // leaves these criteria as they were.
    g_criteria.onlyStartDir = Checked(dlg, 706);
    g_criteria.onlyLimb = Checked(dlg, 1008);
    lstrcpyn(g_criteria.maskText, mask, sizeof g_criteria.maskText);
    g_criteria.useDateLimits = Checked(dlg, 713);
    g_criteria.useSizeLimits = Checked(dlg, 712);
    // The check mark counts only together with a find string, and listLines in turn only together
    // with containing.
    g_criteria.containing = Checked(dlg, 702) && HasFindString();
    g_criteria.listLines = g_criteria.containing && Checked(dlg, 708);
    return TRUE;
}

void GrepCommand(HWND dlg, int id) {
    switch (id) {
        case 702:
            // The box is flipped here by hand, so 702 and 707 must be plain check boxes in the
            // dialog template; automatic ones would flip twice and seem stuck.
            CheckDlgButton(dlg, 702, !Checked(dlg, 702));
            if (Checked(dlg, 702) && Checked(dlg, 707)) {
                Enable(dlg, 708, TRUE);
                // Brings back the choice of the last accepted GrepBox, not a mark made since this
                // one opened.
                CheckDlgButton(dlg, 708, g_criteria.listLines);
            }
            LinesRule(dlg);
            break;
        case 707:
            CheckDlgButton(dlg, 707, !Checked(dlg, 707));
            if (Checked(dlg, 707) && Checked(dlg, 702)) {
                Enable(dlg, 708, TRUE);
                CheckDlgButton(dlg, 708, g_criteria.listLines);
            }
            LinesRule(dlg);
            break;
        case 706:
            // 706 and 1008 exclude each other: checking one clears the other, though both may be
            // clear. Their state is read without being flipped, so these two have to be automatic
            // check boxes.
            if (Checked(dlg, 706)) CheckDlgButton(dlg, 1008, 0);
            break;
        case 1008:
            if (Checked(dlg, 1008)) CheckDlgButton(dlg, 706, 0);
            break;
        case 704: {
            // The flag must be up before FindBox starts and down once it has closed; Run being
            // modal makes the bracket exact.
            g_findDialog.patternOnly = TRUE;
            int r = Run(dlg, "FindBox", FINDDLG);
            g_findDialog.patternOnly = FALSE;
            // OK with a string turns Containing on. Anything but OK turns it off even if an older
            // string remains, and LinesRule then drops 708. OK with an emptied string is left to
            // NoStringRule below.
            if (r == IDOK && HasFindString()) {
                Enable(dlg, 702, TRUE);
                CheckDlgButton(dlg, 702, 1);
                if (Checked(dlg, 707)) Enable(dlg, 708, TRUE);
            } else if (r != IDOK) {
                CheckDlgButton(dlg, 702, 0);
                LinesRule(dlg);
            }
            NoStringRule(dlg);
            break;
        }
        case 711:
        case 710: {
            int box = id == 711 ? 712 : 713;
            int r = Run(dlg, id == 711 ? "SrchSizeBox" : "SrchDateBox",
                        id == 711 ? SRCHSIZEDLG : SRCHDATEDLG);
            // 1 means OK with some limit set, -1 OK with none left; on Cancel (0) the box keeps
            // its state.
            if (r == 1) {
                Enable(dlg, box, TRUE);
                CheckDlgButton(dlg, box, 1);
            } else if (r == -1) {
                CheckDlgButton(dlg, box, 0);
                Enable(dlg, box, FALSE);
            }
            break;
        }
        case 705: RunDiskListDialog(dlg); break;
        case IDOK:
            // The state of 707 leaves the dialog only through this result.
            if (GrepOk(dlg)) EndDialog(dlg, Checked(dlg, 707) ? -1 : 1);
            break;
        case IDCANCEL: EndDialog(dlg, 0); break;
        // The four mask buttons carry their mask as caption, put there by GrepInit, and a click
        // copies it into the mask edit.
        default:
            for (int i = 0; i < 4; ++i)
                if (id == s_maskButtons[i]) {
                    char mask[PATH_SIZE];
                    GetDlgItemText(dlg, id, mask, sizeof mask);
                    SetDlgItemText(dlg, 701, mask);
                }
            break;
    }
}

// ---- The limits dialogs, sizes and dates alike ---------------------------------------------

struct LimitBox {
    // Describes one limits dialog. The arrays run in parallel: 0 is equal, 1 larger or newer, 2
    // smaller or older. Equal and larger share one edit field. limits and texts point straight
    // into g_criteria, so writing through them changes the stored criteria.
    int equalBox, largerBox, sharedEdit, smallerBox, smallerEdit, helpButton, helpTopic;
    const char *noun;  // "size" or "date"
    const char *names[3];
    SearchLimit *limits[3];
    char *texts[3];
    bool dates;
};

// The values are positional and must follow the member order of LimitBox.
LimitBox SizeBox() {
    SearchCriteria &c = g_criteria;
    return {1002,
            1003,
            1007,
            1004,
            1005,
            1015,
            HELP_SEARCH_SIZE,
            "size",
            {"'Equal to'", "'Larger than'", "'Smaller Than'"},
            {&c.sizeEqual, &c.sizeLarger, &c.sizeSmaller},
            {c.sizeEqualText, c.sizeLargerText, c.sizeSmallerText},
            false};
}

// "Newer than" takes the larger slot and "Older than" the smaller one, which lets SmallerRule and
// LimitOk treat dates like sizes.
LimitBox DateBox() {
    SearchCriteria &c = g_criteria;
    return {1301,
            1302,
            1303,
            1304,
            1305,
            1006,
            HELP_SEARCH_DATE,
            "date",
            {"'Dated'", "'Newer than'", "'Older than'"},
            {&c.dated, &c.newer, &c.older},
            {c.datedText, c.newerText, c.olderText},
            true};
}

// Equal alone leaves no room for an upper bound, so Smaller is disabled. With Equal and Larger
// both checked it stays usable, for a range with its lower end included. The check mark of a
// disabled box remains; LimitOk skips it.
void SmallerRule(HWND dlg, const LimitBox &b) {
    BOOL off = Checked(dlg, b.equalBox) && !Checked(dlg, b.largerBox);
    Enable(dlg, b.smallerBox, !off);
    Enable(dlg, b.smallerEdit, !off);
}

void LimitInit(HWND dlg, const LimitBox &b) {
    if (b.limits[0]->set) {
        SetDlgItemText(dlg, b.sharedEdit, b.texts[0]);
        CheckDlgButton(dlg, b.equalBox, 1);
        // The same rule applied to the stored limits, so that Smaller is not shown checked beside
        // a lone Equal. It changes g_criteria already on opening.
        if (!b.limits[1]->set) b.limits[2]->set = FALSE;
    }
    if (b.limits[1]->set) {
        // When both are set this replaces the text of Equal in the shared edit; LimitOk read both
        // from that one field, so the texts agree.
        SetDlgItemText(dlg, b.sharedEdit, b.texts[1]);
        CheckDlgButton(dlg, b.largerBox, 1);
    }
    if (b.limits[2]->set) {
        SetDlgItemText(dlg, b.smallerEdit, b.texts[2]);
        CheckDlgButton(dlg, b.smallerBox, 1);
    }
    SmallerRule(dlg, b);
    SetFocus(GetDlgItem(dlg, IDOK));
}

// OK: reads each checked box. FALSE keeps the dialog open.
BOOL LimitOk(HWND dlg, const LimitBox &b) {
    const int boxes[3] = {b.equalBox, b.largerBox, b.smallerBox};
    const int edits[3] = {b.sharedEdit, b.sharedEdit, b.smallerEdit};
    SearchLimit values[3];
    char texts[3][24] = {};
    DatePrecision precision = DatePrecisionDay;
    bool failed = false;
    for (int i = 0; i < 3; ++i) {
        // The enabled test drops a Smaller box that SmallerRule has disabled while checked.
        if (!Checked(dlg, boxes[i]) || !IsWindowEnabled(GetDlgItem(dlg, boxes[i]))) continue;
        GetDlgItemText(dlg, edits[i], texts[i], sizeof texts[i]);
        // An empty field ends the check at once and gets the focus. Parse errors are gathered
        // instead and reported once after the loop.
        if (!texts[i][0]) {
            char text[96];
            wsprintf(text, "Must enter a %s in the %s box", b.noun, b.names[i]);
            MessageBox(dlg, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(dlg, edits[i]));
            return FALSE;
        }
        if (b.dates) {
            DatePrecision p = DatePrecisionDay;
            values[i].set = ParseDate(texts[i], &values[i].value, &p);
            // Only the Equal date (index 0) decides the precision; without one it stays at day.
            if (i == 0) precision = p;
            if (!values[i].set) failed = true;
        } else {
            values[i].value = ParseSize(texts[i]);
            // ParseSize reports an error as a negative value, so 0 is a valid size.
            values[i].set = values[i].value >= 0;
            if (!values[i].set) failed = true;
        }
    }
    if (failed) {
        char text[64];
        wsprintf(text, "Error in %s. Press 'Help' for help.", b.noun);
        MessageBox(dlg, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Reached only when every checked box was parsed, so a failed OK changes no stored limit.
    // Boxes left out get an empty text.
    for (int i = 0; i < 3; ++i) {
        *b.limits[i] = values[i];
        lstrcpyn(b.texts[i], values[i].set ? texts[i] : "", 24);
    }
    if (b.dates) g_criteria.datedPrecision = precision;
    return TRUE;
}

BOOL LimitDialog(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam, const LimitBox &b) {
    switch (msg) {
        // FALSE keeps the focus that LimitInit has set.
        case WM_INITDIALOG: LimitInit(dlg, b); return FALSE;
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND: {
            int id = LOWORD(wParam);
            if (id == b.equalBox || id == b.largerBox) SmallerRule(dlg, b);
            if (id == b.helpButton) WinHelp(dlg, g_app.helpPath, HELP_CONTEXT, b.helpTopic);
            if (id == IDCANCEL) EndDialog(dlg, 0);
            if (id == IDOK && LimitOk(dlg, b)) {
                bool any = b.limits[0]->set || b.limits[1]->set || b.limits[2]->set;
                EndDialog(dlg, any ? 1 : -1);
            }
            return TRUE;
        }
    }
    return FALSE;
}

// ---- SrchOptsBox -------------------------------------------------------------------------------

BYTE s_disks[MAX_SEARCH_DISKS + 1];

int DiskCount() {
    int n = 0;
    while (n < MAX_SEARCH_DISKS && s_disks[n] != SEARCH_DISKS_END) ++n;
    return n;
}

int FindDisk(int letter) {
    for (int i = 0, n = DiskCount(); i < n; ++i)
        if (toupper(s_disks[i]) == toupper(letter)) return i;
    return -1;
}

// The letter of the selected item of a list: "[-c-]" holds it at position 2.
int SelectedLetter(HWND dlg, int list) {
    int sel = (int)SendDlgItemMessage(dlg, list, LB_GETCURSEL, 0, 0);
    // With nothing selected the list box answers with a negative index, which becomes 0, "no
    // letter".
    if (sel < 0) return 0;
    char item[32] = "";
    SendDlgItemMessage(dlg, list, LB_GETTEXT, sel, (LPARAM)item);
    return item[0] == '[' && item[1] == '-' && isalpha((unsigned char)item[2])
               ? tolower((unsigned char)item[2])
               : 0;
}

void AddDisk(HWND dlg) {
    int letter = SelectedLetter(dlg, 622);
    int n = DiskCount();
    // Nothing happens without a selected drive, for a drive already listed in either case, or once
    // 26 are listed.
    if (!letter || FindDisk(letter) >= 0 || n >= 26) return;
    s_disks[n] = (BYTE)letter;
    s_disks[n + 1] = SEARCH_DISKS_END;
    char item[8];
    wsprintf(item, "[-%c-]", letter);
    SendDlgItemMessage(dlg, 625, LB_ADDSTRING, 0, (LPARAM)item);
}

void RemoveDisk(HWND dlg) {
    int letter = SelectedLetter(dlg, 625);
    int at = letter ? FindDisk(letter) : -1;
    if (at < 0) return;
    int n = DiskCount();
    // The n - at bytes include the end mark: removing index 1 of 3 moves the third letter and the
    // mark down by one.
    memmove(s_disks + at, s_disks + at + 1, (size_t)(n - at));
    // The row is found by the selection, not by at, so the list box need not be in the order of
    // s_disks.
    SendDlgItemMessage(dlg, 625, LB_DELETESTRING, SendDlgItemMessage(dlg, 625, LB_GETCURSEL, 0, 0),
                       0);
}

}  // namespace

BOOL GREPDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: GrepInit(dlg); return FALSE;
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND: GrepCommand(dlg, LOWORD(wParam)); return TRUE;
    }
    return FALSE;
}

BOOL SRCHSIZEDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    return LimitDialog(dlg, msg, wParam, lParam, SizeBox());
}

BOOL SRCHDATEDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    return LimitDialog(dlg, msg, wParam, lParam, DateBox());
}

BOOL SRCHOPTSDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            memcpy(s_disks, g_settings.SearchDisks, sizeof s_disks);
            // Guarantees an end mark even if the stored list has none.
            s_disks[MAX_SEARCH_DISKS] = SEARCH_DISKS_END;
            // DDL_EXCLUSIVE limits the list to drives, shown as "[-c-]", the form SelectedLetter
            // expects.
            SendDlgItemMessage(dlg, 622, LB_DIR, DDL_DRIVES | DDL_EXCLUSIVE, (LPARAM) "*.*");
            for (int i = 0, n = DiskCount(); i < n; ++i) {
                char item[8];
                wsprintf(item, "[-%c-]", tolower(s_disks[i]));
                SendDlgItemMessage(dlg, 625, LB_ADDSTRING, 0, (LPARAM)item);
            }
            return TRUE;
        }
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case 622:
                    if (HIWORD(lParam) == LBN_DBLCLK) AddDisk(dlg);
                    break;
                case 625:
                    if (HIWORD(lParam) == LBN_DBLCLK) RemoveDisk(dlg);
                    break;
                case 624: AddDisk(dlg); break;
                case 623: RemoveDisk(dlg); break;
                case 626:
                    SendDlgItemMessage(dlg, 625, LB_RESETCONTENT, 0, 0);
                    // An end mark in first place is the empty list; the settings keep the old one
                    // until OK.
                    s_disks[0] = SEARCH_DISKS_END;
                    break;
                case IDOK:
                    memcpy(g_settings.SearchDisks, s_disks, sizeof s_disks);
                    g_settings.optionsChanged = TRUE;
                    EndDialog(dlg, 1);
                    break;
                case IDCANCEL: EndDialog(dlg, 0); break;
            }
            return TRUE;
    }
    return FALSE;
}

int RunCriteriaDialog(HWND owner) { return Run(owner, "GrepBox", GREPDLG); }
int RunDiskListDialog(HWND owner) { return Run(owner, "SrchOptsBox", SRCHOPTSDLG); }
