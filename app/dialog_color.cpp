// The shared dialog colours: button-face text on the grey dialog brush.
#include "app/dialog_color.h"

#include "app/app_state.h"

// Takes the control's handle from the low word of lParam and its type from the high word; a
// disabled button gets grey text, and unhandled types return 0 before the DC is touched.
HBRUSH DialogControlColor(HWND dlg, WPARAM wParam, LPARAM lParam) {
    HDC dc = (HDC)wParam;
    HWND control = (HWND)LOWORD(lParam);
    int type = HIWORD(lParam);
    if (type != CTLCOLOR_DLG && type != CTLCOLOR_BTN && type != CTLCOLOR_STATIC) return 0;
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    BOOL grey = type == CTLCOLOR_BTN && control && !IsWindowEnabled(control);
    SetTextColor(dc, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    // Lets the shared brush take up the origin set next when it is selected again.
    UnrealizeObject(g_app.dialogBrush);
    SetBrushOrg(dc, 0, 0);
    return g_app.dialogBrush;
}
