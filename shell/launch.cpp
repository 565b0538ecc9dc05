// Program launch: finding the program for a file in WIN.INI's "Programs" list and
// [Extensions] associations, the Launch dialog, and running the command line.
#include "shell/launch.h"

#include <cstring>
#include <string>

#include "app/app_state.h"
#include "app/dialog_color.h"
#include "app/pending.h"
#include "app/settings.h"
#include "shell/option_commands.h"
#include "viewer/viewer.h"

namespace {

// Borrowed, not copied: LaunchFile sets it for the length of one launch and clears it afterwards.
// LAUNCHDLG and LaunchCommandLine read it; the latter skips its handling of the viewed file when
// it is null.
const char *s_target;  // the file being launched

void Complain(LPCSTR text) { MessageBox(g_app.frame, text, nullptr, MB_OK | MB_ICONEXCLAMATION); }

// TRUE when list (blank-separated, lower case) holds word as a whole entry.
bool ListHolds(const std::string &list, const std::string &word) {
    // An empty word would be found at 0 in an empty list and pass both boundary tests.
    if (word.empty()) return false;
    // After a partial hit the search goes on one character further: in "exec exe" the hit for
    // "exe" at 0 fails its end test and the one at 5 succeeds.
    for (size_t at = 0; (at = list.find(word, at)) != std::string::npos; ++at) {
        bool starts = at == 0 || list[at - 1] == ' ';  // "xe" never matches inside "exe"
        size_t end = at + word.size();
        bool ends = end == list.size() || list[end] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

std::string Lower(std::string s) {
    for (char &c : s) c = (char)tolower((unsigned char)c);
    return s;
}

// Makes the target's folder current (for a program run as itself).
BOOL ChangeToFolderOf(LPCSTR target) {
    std::string folder = target;
    size_t slash = folder.rfind('\\');
    if (slash == std::string::npos) return TRUE;
    // A drive root keeps its backslash: "C:\A.EXE" gives "C:\", while "C:\BIN\A.EXE" gives
    // "C:\BIN".
    folder.resize(slash == 2 && folder[1] == ':' ? 3 : slash);
    if (folder.size() >= 2 && folder[1] == ':') {
        // Clearing bit 0x20 makes the letter upper case, and _chdrive counts from 1, so "c" gives
        // 3. Under DOS _chdir does not switch drives, hence this separate step.
        if (_chdrive((folder[0] & ~0x20) - 'A' + 1) != 0) {
            Complain("Could not change to that drive");
            return FALSE;
        }
    }
    _chdir(folder.c_str());
    return TRUE;
}

}  // namespace

// Copies what follows the last colon or backslash. A name of limit characters or more gives an
// empty text, never a shortened one, so with a limit of 40 the longest result has 39.
void LastPathComponent(LPCSTR path, LPSTR out, int limit) {
    const char *p = path;
    for (const char *q = path; *q; ++q)
        if (*q == ':' || *q == '\\') p = q + 1;
    if ((int)strlen(p) < limit)
        lstrcpy(out, p);
    else
        out[0] = 0;
}

// Tries the Programs list, then the associations, then falls back on the editor setting.
// commandLine needs room for kCommandLineSize characters. Only LAUNCH_PROGRAM returns a finished
// line, the target itself; for the other kinds the caller still has to add the file.
int FindProgramFor(LPCSTR target, LPSTR commandLine) {
    char name[41];
    LastPathComponent(target, name, 40);
    const char *dot = strrchr(name, '.');
    if (dot && dot[1]) {
        std::string ext = Lower(dot + 1);
        char programs[128] = {};
        GetProfileString("windows", "Programs", "", programs, sizeof programs);
        if (ListHolds(Lower(programs), ext)) {
            lstrcpyn(commandLine, target, kCommandLineSize);
            return LAUNCH_PROGRAM;
        }
        char assoc[kCommandLineSize] = {};
        GetProfileString("Extensions", ext.c_str(), "", assoc, sizeof assoc);
        if (assoc[0]) {
            // An entry such as "edit.exe ^.txt" is cut to "edit.exe " with its blank, which is
            // taken off below in the copy used for the comparison.
            if (char *caret = strstr(assoc, "^.")) *caret = 0;
            char program[41], self[41], module[PATH_SIZE] = {};
            LastPathComponent(assoc, program, 40);
            size_t n = strlen(program);
            if (n && program[n - 1] == ' ') program[n - 1] = 0;
            GetModuleFileName(g_app.instance, module, sizeof module);
            LastPathComponent(module, self, 40);
            // An association with this very program is passed over, so the file goes to the editor
            // instead. Only the file names are compared, ignoring case and folder.
            if (lstrcmpi(program, self) != 0) {
                lstrcpyn(commandLine, assoc, kCommandLineSize);
                return LAUNCH_ASSOCIATED;
            }
        }
    }
    lstrcpyn(commandLine, g_settings.Editor, kCommandLineSize);
    return LAUNCH_EDITOR;
}

BOOL LaunchCommandLine(LPCSTR commandLine) {
    if (g_settings.MinOnLaunch) ShowWindow(g_app.frame, SW_MINIMIZE);
    BOOL viewedLaunched = FALSE;
    if (g_view.current && s_target) {
        char name[41];
        LastPathComponent(s_target, name, 40);
        std::string line = Lower(commandLine), part = Lower(name);
        // The dialog lets the line be changed, so it may no longer mention the target; only a line
        // that does affects the view.
        if (!part.empty() && line.find(part) != std::string::npos) {
            // With MinOnLaunch set, minimising the frame above has already saved the view's state
            // through FrameMinimised.
            if (!g_settings.MinOnLaunch) SaveViewState(g_view.current);
            viewedLaunched = TRUE;
            g_view.recheckFile = TRUE;  // the view reads its file again when next activated
        }
    }
    HCURSOR before = SetCursor(LoadCursor(0, IDC_WAIT));
    UINT r = WinExec(commandLine, SW_SHOWNORMAL);
    // WinExec reports failure with values below 32.
    BOOL ran = r >= 32;
    if (!ran) {
        // Nothing ran, so the file cannot have changed: the recheck is withdrawn and the view gets
        // its saved state back.
        if (viewedLaunched) {
            g_view.recheckFile = FALSE;
            if (g_view.current) RestoreViewState(g_view.current, TRUE);
        }
        Complain("Program did not run.");
        if (IsIconic(g_app.frame)) ShowWindow(g_app.frame, SW_RESTORE);
        AutoOpenRule(FALSE);
    }
    SetCursor(before);
    return ran;
}

namespace {

// The command line of a program part and a file, or FALSE (message shown) when it would not
// fit whole: a command line is never cut.
BOOL BuildCommandLine(LPCSTR program, LPCSTR file, LPSTR out) {
    std::string line = program;
    if (file && file[0]) line += std::string(" ") + file;
    // A length equal to kCommandLineSize is refused too, since the terminating zero needs a place.
    if (line.size() >= (size_t)kCommandLineSize) {
        Complain("The command line is too long to launch.");
        return FALSE;
    }
    lstrcpy(out, line.c_str());
    return TRUE;
}

}  // namespace

BOOL LAUNCHDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            CheckDlgButton(dlg, 910, g_settings.MinOnLaunch ? 1 : 0);
            SendDlgItemMessage(dlg, 911, EM_LIMITTEXT, kCommandLineSize - 1, 0);
            char line[kCommandLineSize];
            int kind = FindProgramFor(s_target, line);
            SetDlgItemText(dlg, 911, line);
            // A program is already the whole command line; repeating it here would pass it to
            // itself as an argument.
            SetDlgItemText(dlg, 912, kind == LAUNCH_PROGRAM ? "" : s_target);
            SetFocus(GetDlgItem(dlg, IDOK));
            // FALSE keeps the dialog manager from replacing the focus just set.
            return FALSE;
        }
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                char program[kCommandLineSize] = {}, file[kCommandLineSize] = {},
                     line[kCommandLineSize];
                GetDlgItemText(dlg, 911, program, sizeof program);
                GetDlgItemText(dlg, 912, file, sizeof file);
                // The dialog stays open after the message, so the text can be shortened.
                if (!BuildCommandLine(program, file, line)) return TRUE;
                INT16 min = IsDlgButtonChecked(dlg, 910) ? 1 : 0;
                if (min != g_settings.MinOnLaunch) {
                    g_settings.MinOnLaunch = min;
                    // Makes FrameQueryClose offer to save the settings at exit.
                    g_settings.optionsChanged = TRUE;
                }
                // EndDialog only marks the dialog as finished. The launch below still runs inside
                // DialogBox, before LaunchFile clears s_target.
                EndDialog(dlg, 1);
                LaunchCommandLine(line);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dlg, 0);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE: EndDialog(dlg, 0); return TRUE;
    }
    return FALSE;
}

void LaunchFile(HWND owner, LPCSTR path) {
    (void)owner;
    if (!path || !path[0]) return;
    s_target = path;
    if (g_settings.ConfirmLaunch) {
        DialogBox(g_app.instance, "EditorBox", g_app.frame, (DLGPROC)LAUNCHDLG);
        s_target = nullptr;
        return;
    }
    char line[kCommandLineSize];
    int kind = FindProgramFor(path, line);
    if (kind == LAUNCH_PROGRAM) {
        if (ChangeToFolderOf(path)) LaunchCommandLine(line);
    } else {
        char program[kCommandLineSize];
        lstrcpy(program, line);
        if (BuildCommandLine(program, path, line)) LaunchCommandLine(line);
    }
    s_target = nullptr;
}
