// The start-up splash window and the notice lines, which the program keeps scrambled and
// unscrambles only to show them.
#include "app/app_state.h"
#include "shell/frame.h"

namespace {

// Shows a start-up window with an icon, a title, two notice lines and a progress text, and manages
// the timer tied to it. The notices are stored as XORed bytes and restored into a caller's buffer
// just before they are measured or drawn. SplashTextExtent measures the same four texts that the
// paint code draws, so a change to one has to be made in the other. The timer belongs to the frame
// window, so it can start only once both splash and frame exist; RemoveSplash ends both window and
// timer.
struct ScrambledLine {
    int length;
    unsigned char bytes[48];
};

// Each byte is XORed with (0xA7 + 13 x position + 31 x line number).
const ScrambledLine kNotices[NOTICE_COUNT] = {
    {23, {0x8F, 0xD7, 0xE8, 0xEE, 0x8F, 0x80, 0x90, 0x22, 0x5E, 0x49, 0x6C, 0x78,
          0x63, 0x34, 0x38, 0x1C, 0x12, 0xE8, 0xFE, 0xEE, 0xCE, 0xCA, 0xB6}},
    {27, {0x80, 0xA1, 0x85, 0x88, 0xDA, 0x73, 0x7B, 0x01, 0x5B, 0x48, 0x2D, 0x79, 0x42, 0x0C,
          0x13, 0xF9, 0xEF, 0x83, 0xD1, 0xD3, 0xAE, 0xF7, 0x97, 0x99, 0x9F, 0x79, 0x7D}},
    {21, {0xA4, 0x9C, 0x86, 0x2C, 0x6A, 0x4F, 0x49, 0x25, 0x61, 0x7A, 0x13,
          0x11, 0xF9, 0xFA, 0xBB, 0xC7, 0xC7, 0xE2, 0xA7, 0xB9, 0x91}},
    {30,
     {0x53, 0x63, 0x77, 0x5F, 0x4C, 0x20, 0x3C, 0x7F, 0x0E, 0x00, 0xA6, 0xE7, 0xC8, 0xC8, 0x9A,
      0x96, 0x81, 0xA4, 0xA0, 0xDB, 0x6C, 0x70, 0x54, 0x4A, 0x50, 0x26, 0x26, 0x06, 0x02, 0x0E}},
    {27, {0x65, 0x42, 0x58, 0x2F, 0x77, 0x10, 0x1E, 0x5E, 0xFE, 0xEB, 0xC0, 0x9E, 0x9F, 0xAF,
          0xB6, 0x96, 0x8A, 0x20, 0x6C, 0x74, 0x43, 0x14, 0x32, 0x26, 0x3A, 0x1A, 0x10}},
    {23, {0x0C, 0x20, 0x7C, 0x1E, 0x17, 0xF1, 0xE2, 0xFC, 0xC4, 0xC3, 0xBD, 0xF1,
          0xB1, 0x8D, 0xD8, 0x64, 0x7C, 0x66, 0x0C, 0x52, 0x2F, 0x3D, 0x04}},
};

const char kSplashTitle[] = "QUEN File Utility";
const char kSplashInit[] = "Initializing...";

// Centres only while the DC has TA_CENTER set, as the paint code arranges; x is then the middle of
// the text.
void CenteredText(HDC dc, int x, int y, LPCSTR text) { TextOut(dc, x, y, text, lstrlen(text)); }

}  // namespace

void UnscrambleNotice(int index, LPSTR out, int size) {
    if (size <= 0) return;
    out[0] = 0;
    if (index < 0 || index >= NOTICE_COUNT) return;
    const ScrambledLine &line = kNotices[index];
    int n = 0;
    for (; n < line.length && n < size - 1; ++n)
        out[n] = (char)(line.bytes[n] ^ ((0xA7 + 13 * n + 31 * index) & 0xFF));
    out[n] = 0;
}

LRESULT QUENSPLASHWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wParam, lParam);

    // BeginPaint validates the window; without it and the matching EndPaint, WM_PAINT would keep
    // coming.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    int cx = rc.right / 2;
    int iconCy = g_app.iconCy ? g_app.iconCy : GetSystemMetrics(SM_CYICON);
    int iconCx = g_app.iconCx ? g_app.iconCx : GetSystemMetrics(SM_CXICON);

    DrawIcon(dc, cx - iconCx / 2, lineHeight, LoadIcon(g_app.instance, "PgmIcon"));

    // A raised border two pixels inside the edge.
    int l = 2, t = 2, r = rc.right - 3, b = rc.bottom - 3;
    // White on the left and top and black on the right and bottom make the border look raised.
    // Each LineTo starts where the last one ended, so the order of the calls matters.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveTo(dc, l, b);
    LineTo(dc, l, t);
    LineTo(dc, r, t);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    LineTo(dc, r, b);
    LineTo(dc, l, b);
    // Puts the original pen back before the DC is released.
    SelectObject(dc, oldPen);

    SetBkColor(dc, RGB(192, 192, 192));
    UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
    // One blank line below the icon: with a 32-pixel icon and 16-pixel lines the title is at 64,
    // the notices at 80 and 96, and the last text at 128.
    int y = iconCy + 2 * lineHeight;
    CenteredText(dc, cx, y, kSplashTitle);
    char line[64];
    UnscrambleNotice(NOTICE_SPLASH_1, line, sizeof line);
    CenteredText(dc, cx, y + lineHeight, line);
    UnscrambleNotice(NOTICE_SPLASH_2, line, sizeof line);
    CenteredText(dc, cx, y + 2 * lineHeight, line);
    CenteredText(dc, cx, y + 4 * lineHeight, kSplashInit);
    SetTextAlign(dc, oldAlign);
    EndPaint(hwnd, &ps);
    return 0;
}

// The splash's size from its texts: at least 200 x 200, as wide as the widest line plus 20 and
// as tall as the icon plus ten lines.
void SplashTextExtent(int *widest, int *lineHeight) {
    HDC dc = GetDC(0);
    TEXTMETRIC tm = {};
    if (dc) GetTextMetrics(dc, &tm);
    *lineHeight = tm.tmHeight + tm.tmExternalLeading;
    *widest = 0;
    char line[64];
    // The null entries stand for the two notices. They share one buffer, so each is measured
    // before the next overwrites it.
    const char *texts[4] = {kSplashTitle, nullptr, nullptr, kSplashInit};
    for (int i = 0; i < 4; ++i) {
        const char *t = texts[i];
        if (!t) {
            UnscrambleNotice(i == 1 ? NOTICE_SPLASH_1 : NOTICE_SPLASH_2, line, sizeof line);
            t = line;
        }
        // GetTextExtent packs the width into the low word. Without a DC the widths, like the line
        // height, come out as 0.
        int w = dc ? LOWORD(GetTextExtent(dc, t, lstrlen(t))) : 0;
        if (w > *widest) *widest = w;
    }
    if (dc) ReleaseDC(0, dc);
}

void StartSplashTimer() {
    // The flag keeps a repeated call from setting the timer again and so restarting its interval.
    if (g_app.splash && g_app.frame && !g_app.splashTimerStarted) {
        SetTimer(g_app.frame, SPLASH_TIMER, SPLASH_TIMER_MS, nullptr);
        g_app.splashTimerStarted = TRUE;
    }
}

// Can be called again without effect, because the handle and the timer flag are cleared. IsWindow
// covers a splash that has already been destroyed elsewhere.
void RemoveSplash() {
    if (g_app.splash && IsWindow(g_app.splash)) DestroyWindow(g_app.splash);
    g_app.splash = 0;
    if (g_app.splashTimerStarted) KillTimer(g_app.frame, SPLASH_TIMER);
    g_app.splashTimerStarted = FALSE;
}
