// A small program of the platform alone: a frame with three child windows, one drawing lines
// of text, one shapes in colour, one a bitmap built in a memory DC. An example of the API for
// the next engineer and the subject of the platform's end-to-end tests.
#include <cstdio>

#include "windows.h"

namespace {

constexpr int kTextId = 101, kShapesId = 102, kBitmapId = 103;
HBITMAP gBitmap = 0;

LRESULT CALLBACK TextProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        static const char *kLines[] = {"The platform draws text,", "shapes and bitmaps", "in child windows."};
        SetBkMode(dc, TRANSPARENT);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        int y = 4;
        for (const char *line : kLines) {
            TextOut(dc, 6, y, line, lstrlen(line));
            y += tm.tmHeight + tm.tmExternalLeading;
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK ShapesProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        HPEN green = CreatePen(PS_SOLID, 2, RGB(0, 128, 0));
        HGDIOBJ oldBrush = SelectObject(dc, red);
        Rectangle(dc, 10, 10, 70, 50);
        SelectObject(dc, blue);
        Ellipse(dc, 80, 10, 150, 60);
        HGDIOBJ oldPen = SelectObject(dc, green);
        MoveTo(dc, 10, 70);
        LineTo(dc, 150, 90);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(red);
        DeleteObject(blue);
        DeleteObject(green);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK BitmapProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HDC mem = CreateCompatibleDC(dc);
        if (!gBitmap) {
            // A checkerboard, built once in memory and copied on each paint.
            gBitmap = CreateCompatibleBitmap(dc, 64, 64);
            HGDIOBJ old = SelectObject(mem, gBitmap);
            HBRUSH dark = CreateSolidBrush(RGB(0, 128, 128));
            RECT all{0, 0, 64, 64};
            FillRect(mem, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if ((x + y) % 2) {
                        RECT c{x * 8, y * 8, x * 8 + 8, y * 8 + 8};
                        FillRect(mem, &c, dark);
                    }
            DeleteObject(dark);
            SelectObject(mem, old);
        }
        HGDIOBJ old = SelectObject(mem, gBitmap);
        BitBlt(dc, 8, 8, 64, 64, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        HINSTANCE inst = ((CREATESTRUCT *)lp)->hInstance;
        DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER;
        CreateWindow("DemoText", "Text", style, 10, 10, 220, 80, hwnd, (HMENU)kTextId, inst, nullptr);
        CreateWindow("DemoShapes", "Shapes", style, 240, 10, 170, 110, hwnd, (HMENU)kShapesId, inst, nullptr);
        CreateWindow("DemoBitmap", "Bitmap", style, 10, 100, 82, 82, hwnd, (HMENU)kBitmapId, inst, nullptr);
        return 0;
    }
    case WM_DESTROY:
        if (gBitmap) DeleteObject(gBitmap);
        gBitmap = 0;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

bool Register(const char *name, WNDPROC proc, int color) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetCurrentInstance();
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(color + 1);
    wc.lpszClassName = name;
    return RegisterClass(&wc) != 0;
}

}  // namespace

int PASCAL WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
    if (!Register("QuenDemo", FrameProc, COLOR_APPWORKSPACE) || !Register("DemoText", TextProc, COLOR_WINDOW) ||
        !Register("DemoShapes", ShapesProc, COLOR_WINDOW) || !Register("DemoBitmap", BitmapProc, COLOR_BTNFACE))
        return 1;
    HWND frame = CreateWindow("QuenDemo", "Platform Demo", WS_OVERLAPPEDWINDOW, 40, 30, 460, 260, 0, 0, inst, nullptr);
    if (!frame) return 1;
    ShowWindow(frame, show);
    UpdateWindow(frame);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return (int)msg.wParam;
}
