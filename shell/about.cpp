// The About box and the colouring that every dialog of the program shares.
#include "app/app_state.h"
#include "shell/frame.h"

HBRUSH DialogControlColor(HWND dlg, WPARAM wParam, LPARAM lParam) {
    HDC dc = (HDC)wParam;
    HWND control = (HWND)LOWORD(lParam);
    int type = HIWORD(lParam);
    if (type != CTLCOLOR_DLG && type != CTLCOLOR_BTN && type != CTLCOLOR_STATIC) return 0;
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    BOOL grey = type == CTLCOLOR_BTN && control && !IsWindowEnabled(control);
    SetTextColor(dc, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    UnrealizeObject(g_app.dialogBrush);
    SetBrushOrg(dc, 0, 0);
    return g_app.dialogBrush;
}

// Items 222 to 225 show the notice lines, unscrambled when the box opens.
BOOL ABOUT(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        char line[64];
        for (int i = 0; i < 4; ++i) {
            UnscrambleNotice(NOTICE_ABOUT_1 + i, line, sizeof line);
            SetDlgItemText(dlg, 222 + i, line);
        }
        return TRUE;
    }
    case WM_CTLCOLOR: {
        // The three lines inside the black frame sit on a white panel.
        int id = GetDlgCtrlID((HWND)LOWORD(lParam));
        if (HIWORD(lParam) == CTLCOLOR_STATIC && id >= 223 && id <= 225) {
            SetBkColor((HDC)wParam, RGB(255, 255, 255));
            SetTextColor((HDC)wParam, RGB(0, 0, 0));
            return (BOOL)(HBRUSH)GetStockObject(WHITE_BRUSH);
        }
        return (BOOL)DialogControlColor(dlg, wParam, lParam);
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
