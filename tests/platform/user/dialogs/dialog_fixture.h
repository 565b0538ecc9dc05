// Shared set-up of the dialog tests: a headless platform, a frame window to own dialogs and
// dialog templates compiled from a script held here.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/automation/test_harness.h"
#include "platform/rc/resources.h"
#include "windows.h"

namespace dlgtest {

inline const char *kScript = R"(
#define IDC_NAME 101
#define IDC_R1 201
#define IDC_R2 202
#define IDC_R3 203
#define IDC_CHECK 301

// Tab order and groups: a labelled edit, a radio group, a check box, OK and Cancel.
NavBox DIALOG 20, 20, 160, 120
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Navigate"
FONT 8, "Helv"
BEGIN
    LTEXT "&Name:", -1, 4, 6, 30, 8
    EDITTEXT IDC_NAME, 40, 4, 100, 12, ES_AUTOHSCROLL
    AUTORADIOBUTTON "Radio &1", IDC_R1, 4, 24, 60, 10, WS_GROUP
    AUTORADIOBUTTON "Radio &2", IDC_R2, 4, 36, 60, 10
    AUTORADIOBUTTON "Radio &3", IDC_R3, 4, 48, 60, 10
    AUTOCHECKBOX "&Check", IDC_CHECK, 4, 64, 60, 10, WS_GROUP
    DEFPUSHBUTTON "&OK", IDOK, 20, 96, 40, 14, WS_GROUP
    PUSHBUTTON "Cancel", IDCANCEL, 80, 96, 40, 14
    PUSHBUTTON "&Skip", 881, 120, 96, 36, 14
END

// A dialog in the system font, for the dialog-unit conversion.
PlainBox DIALOG 0, 0, 100, 50
STYLE WS_POPUP | WS_BORDER
BEGIN
    LTEXT "x", 10, 8, 8, 40, 16
    PUSHBUTTON "y", 11, 52, 24, 40, 14
END

// A dialog whose background and static come from the procedure's WM_CTLCOLOR brush.
ColorBox DIALOG 0, 0, 100, 60
STYLE WS_POPUP | WS_CAPTION
CAPTION "Colours"
BEGIN
    LTEXT "", 20, 40, 30, 40, 16
END
)";

// What the frame saw each time a modal dialog it owns went idle (WM_ENTERIDLE): the id of the
// control with the focus, and the check marks of the NavBox radio buttons and check box.
inline std::vector<std::string> g_trail;

inline LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
        HWND dlg = (HWND)lParam;
        HWND f = GetFocus();
        std::string s = std::to_string(f ? GetDlgCtrlID(f) : 0);
        s += " ";
        for (int id : {201, 202, 203, 301}) s += IsDlgButtonChecked(dlg, id) ? '1' : '0';
        g_trail.push_back(s);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto module = rc::ParseScript(kScript, "dialogs.rc", "", error);
        ASSERT_TRUE(module) << error;
        rc::RegisterModule(std::move(module));
        WNDCLASS wc{};
        wc.lpfnWndProc = FrameProc;
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = "DlgTestFrame";
        RegisterClass(&wc);
        frame = CreateWindow("DlgTestFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, 0, 0, 0,
                             nullptr);
        ShowWindow(frame, SW_SHOW);
        h.pump();
    }
    void TearDown() override {
        if (IsWindow(frame)) DestroyWindow(frame);
        rc::RegisterModule(nullptr);
    }

    plat::test::Harness h;
    HWND frame = 0;
};

// A dialog procedure that ends with the id of any command and records what it saw.
struct Recorder {
    static inline std::vector<int> commands;
    static inline std::function<void(HWND)> onInit;
    static inline std::function<void(HWND, int)> onCommand;
    static void reset() {
        commands.clear();
        onInit = nullptr;
        onCommand = nullptr;
    }
    static BOOL Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
        if (msg == WM_INITDIALOG) {
            // FALSE when the hook chose the focus itself.
            HWND before = GetFocus();
            if (onInit) onInit(dlg);
            return GetFocus() == before;
        }
        if (msg == WM_COMMAND) {
            int id = (int)LOWORD(wParam);
            commands.push_back(id);
            if (onCommand) onCommand(dlg, id);
            if (id == IDOK || id == IDCANCEL || id == 881) EndDialog(dlg, id);
            return TRUE;
        }
        return FALSE;
    }
};

}  // namespace dlgtest
