// The About box.
#include "app/app_state.h"
#include "shell/frame.h"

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
