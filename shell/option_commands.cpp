// The option dialogs: Options, File Open Options, Default File Names and Save Options. Each
// edits the settings in memory; only Save Options writes QUEN.INI.
#include "shell/option_commands.h"

#include <cstdio>

#include "app/app_state.h"
#include "app/dialog_color.h"
#include "app/resource.h"
#include "app/settings.h"
#include "filesearch/criteria_dialogs.h"
#include "shell/frame_commands.h"
#include "viewer/viewer.h"

namespace {

// Moves settings between g_settings and the controls of four dialogs, and writes chosen groups to
// the profile. Each dialog procedure fills its controls on WM_INITDIALOG and hands its commands to
// EndOnOkOrCancel, which calls that dialog's OK function and ends the dialog with the result. The
// OK functions of the editing dialogs raise optionsChanged. SaveOk clears it before running the
// writers of the ticked groups, and FinishSettingsWrite raises it again if the profile cannot be
// written.
struct FlagBox {
    int id;
    INT16 Settings::*field;
};
// OPTSDLG reads this table to set the boxes and OptionsOk to store them, so one row connects a box
// with its field in both directions.
const FlagBox kOptionBoxes[] = {
    {896, &Settings::ConfirmLaunch}, {897, &Settings::MinOnLaunch},   {891, &Settings::HiddenFiles},
    {892, &Settings::SystemFiles},   {890, &Settings::ConfirmDelete},
};
constexpr int kEditorEdit = 895;

int OptionsOk(HWND dlg) {
    g_settings.optionsChanged = TRUE;
    for (const FlagBox &b : kOptionBoxes)
        g_settings.*b.field = (INT16)(IsDlgButtonChecked(dlg, b.id) ? 1 : 0);
    SetLaunchItemText(g_settings.ConfirmLaunch);
    // Has to follow the loop, which stores the new ConfirmDelete, and precede ModifyMenu, which
    // takes the rebuilt deletePlainText.
    BuildDeleteTexts(g_settings.ConfirmDelete);
    if (HMENU menu = GetMenu(g_app.frame)) {
        BOOL viewCurrent = g_view.current && IsWindow(g_view.current);
        ModifyMenu(menu, IDM_DELETE,
                   MF_BYCOMMAND | MF_STRING | (viewCurrent ? MF_ENABLED : MF_GRAYED), IDM_DELETE,
                   g_frameState.deletePlainText);
    }
    GetDlgItemText(dlg, kEditorEdit, g_settings.Editor, sizeof g_settings.Editor);
    return 1;
}

// File Open Options: the current-file and new-window rules, and auto open.
struct OpenRules {
    INT16 closePrevious, minimisePrevious, maximise, cascade, tile, autoOpen;
    // Compares all six fields, so a rule added to the struct and to CurrentRules also counts as a
    // change.
    bool operator==(const OpenRules &) const = default;
};

OpenRules CurrentRules() {
    const Settings &s = g_settings;
    return {s.PreviousFile.closePrevious,
            s.PreviousFile.minimisePrevious,
            s.NextFile.maximise,
            s.NextFile.cascade,
            s.NextFile.tile,
            s.AutoOpen};
}

int FileOptionsOk(HWND dlg) {
    g_settings.optionsChanged = TRUE;
    // Taken before the fields are overwritten. OK with nothing altered returns 0, the same as
    // Cancel; a changed rule returns 1.
    OpenRules before = CurrentRules();
    auto on = [dlg](int id) { return (INT16)(IsDlgButtonChecked(dlg, id) ? 1 : 0); };
    g_settings.PreviousFile.closePrevious = on(602);
    g_settings.PreviousFile.minimisePrevious = on(603);
    // Button 601 stands for neither rule, so it clears both fields whatever 602 and 603 gave.
    if (on(601))
        g_settings.PreviousFile.closePrevious = g_settings.PreviousFile.minimisePrevious = 0;
    g_settings.NextFile.maximise = on(605);
    g_settings.NextFile.cascade = on(606);
    g_settings.NextFile.tile = on(607);
    g_settings.AutoOpen = on(609);
    // New document windows open maximised exactly when maximise is set: the opener reads it.
    return CurrentRules() == before ? 0 : 1;
}

// Index i belongs to mask i + 1 of GetMask, and SetMasks takes the four texts in this same order.
const int kMaskIds[4] = {930, 931, 932, 933};

// Save Options' boxes in the order their writers run.
struct SaveBox {
    int id;
    UINT group;
};
const SaveBox kSaveBoxes[] = {
    {850, SAVE_VIEW},      {855, SAVE_OPERATIONAL}, {851, SAVE_PRINT}, {852, SAVE_DISKS},
    {853, SAVE_FILE_OPEN}, {854, SAVE_WINDOW},      {856, SAVE_MASKS},
};

BOOL SaveOk(HWND dlg) {
    // Cleared before the writing, because FinishSettingsWrite sets it again on failure; clearing
    // it afterwards would lose that.
    g_settings.optionsChanged = FALSE;
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    for (const SaveBox &b : kSaveBoxes) {
        if (!IsDlgButtonChecked(dlg, b.id)) continue;
        switch (b.group) {
            case SAVE_VIEW: WriteViewSettings(); break;
            case SAVE_OPERATIONAL: WriteOperationalSettings(); break;
            case SAVE_PRINT: WritePrintSettings(); break;
            case SAVE_DISKS: WriteSearchDisks(); break;
            case SAVE_FILE_OPEN: WriteFileOpenSettings(); break;
            case SAVE_WINDOW: WriteWindowPosition(g_app.frame); break;
            case SAVE_MASKS: WriteFileMasks(); break;
        }
    }
    // Runs even with no box ticked, so BlockPointers is written on each OK.
    BOOL ok = FinishSettingsWrite(dlg);
    SetCursor(old);
    return ok;
}

// Default File Names' OK: the new mask block is built before the old one goes, so without
// memory the old masks stay.
int DefaultNamesOk(HWND dlg) {
    char m[4][170];
    // Each text is cut to 169 characters and a null, matching the buffer DEFOPTSDLG fills the
    // controls from.
    for (int i = 0; i < 4; ++i) GetDlgItemText(dlg, kMaskIds[i], m[i], sizeof m[i]);
    if (!SetMasks(m[0], m[1], m[2], m[3])) {
        MessageBox(g_app.frame, "Not enough memory", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    g_settings.optionsChanged = TRUE;
    return 1;
}

// The OK and Cancel buttons of the option dialogs: OK ends the dialog with what ok returns,
// Cancel with 0. FALSE for any other command.
BOOL EndOnOkOrCancel(HWND dlg, WPARAM wParam, int (*ok)(HWND)) {
    if (LOWORD(wParam) == IDOK) {
        // The OK function runs before EndDialog does, while the controls can still be read.
        EndDialog(dlg, ok(dlg));
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

BOOL FinishSettingsWrite(HWND owner) {
    WriteBlockPointers();
    // The profile calls of the writers report nothing: BlockPointers, written last, is written
    // once more with its result examined, which tells whether QUEN.INI can be written at all.
    char value[16];
    // An unsigned long has 32 bits on Windows, so at most 10 digits and a null go into the 16
    // bytes.
    snprintf(value, sizeof value, "%lu", (unsigned long)g_settings.BlockPointers);
    if (WritePrivateProfileString(SECTION_MEMORY, "BlockPointers", value, QUEN_INI)) return TRUE;
    g_settings.optionsChanged = TRUE;
    MessageBox(owner, "The settings could not be written to QUEN.INI.", nullptr,
               MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL OPTSDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            for (const FlagBox &b : kOptionBoxes)
                CheckDlgButton(dlg, b.id, g_settings.*b.field ? 1 : 0);
            // One less than the field's size leaves room for the null, so OptionsOk reads back the
            // whole text.
            SendDlgItemMessage(dlg, kEditorEdit, EM_LIMITTEXT, sizeof g_settings.Editor - 1, 0);
            SetDlgItemText(dlg, kEditorEdit, g_settings.Editor);
            return TRUE;
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            if (EndOnOkOrCancel(dlg, wParam, OptionsOk)) return TRUE;
            break;
    }
    return FALSE;
}

BOOL FILEOPTSDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            const Settings &s = g_settings;
            // If both fields are set, closing wins over minimising; with neither set, button 601
            // is checked.
            int previous = s.PreviousFile.closePrevious      ? 602
                           : s.PreviousFile.minimisePrevious ? 603
                                                             : 601;
            CheckRadioButton(dlg, 601, 603, previous);
            int next = s.NextFile.maximise  ? 605
                       : s.NextFile.cascade ? 606
                       : s.NextFile.tile    ? 607
                                            : 0;
            // With no rule set, next is 0 and the three buttons stay unchecked; OK then stores
            // three zeros again.
            if (next) CheckRadioButton(dlg, 605, 607, next);
            CheckDlgButton(dlg, 609, s.AutoOpen ? 1 : 0);
            return TRUE;
        }
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            if (EndOnOkOrCancel(dlg, wParam, FileOptionsOk)) return TRUE;
            break;
    }
    return FALSE;
}

BOOL DEFOPTSDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            for (int i = 0; i < 4; ++i) {
                char mask[170];
                // GetMask counts from 1, the control table from 0.
                GetMask(i + 1, mask, sizeof mask);
                SetDlgItemText(dlg, kMaskIds[i], mask);
            }
            HWND first = GetDlgItem(dlg, kMaskIds[0]);
            // The range 0 to 0xFFFF selects the whole text, so typing replaces the first mask.
            SendMessage(first, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
            SetFocus(first);
            // FALSE keeps the focus just set; TRUE would let Windows move it to the dialog's
            // default control.
            return FALSE;
        }
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            if (EndOnOkOrCancel(dlg, wParam, DefaultNamesOk)) return TRUE;
            break;
    }
    return FALSE;
}

BOOL SAVEOPTSDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            // All groups start ticked, so OK writes everything the user has not unticked.
            for (const SaveBox &b : kSaveBoxes) CheckDlgButton(dlg, b.id, 1);
            return TRUE;
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            // The lambda captures nothing, so it converts to the plain function pointer that
            // EndOnOkOrCancel takes. It drops SaveOk's result and returns 1 either way.
            if (EndOnOkOrCancel(dlg, wParam, [](HWND d) {
                    SaveOk(d);  // a failed write has been told; the dialog closes
                    return 1;
                }))
                return TRUE;
            break;
    }
    return FALSE;
}

void FileOpenOptionsCommand(HWND frame) {
    RunDialog(frame, (DLGPROC)FILEOPTSDLG, "FileOptionsBox");
}
// Options menu, File Search... (251): the file search's disk list dialog.
void FileSearchOptionsCommand(HWND frame) { RunDiskListDialog(frame); }
void SaveSettingsCommand(HWND frame) { RunDialog(frame, (DLGPROC)SAVEOPTSDLG, "SaveBox"); }
void OptionsCommand(HWND frame) { RunDialog(frame, (DLGPROC)OPTSDLG, "OptsBox"); }
void FileDefaultsCommand(HWND frame) { RunDialog(frame, (DLGPROC)DEFOPTSDLG, "DefNamesBox"); }
