// A screen-like surface with a window DC on it, and pixel helpers, for the GDI tests.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/gdi/surface_dc.h"
#include "windows.h"

// Gives each test a 160 x 120 ARGB32 image, white at the start, and a DC whose text output is also
// recorded in layer. Drawing goes through hdc into surface, and Px and Count read exact colours
// back from the image memory. TearDown deletes the DC before destroying the surface under it.
class ScreenTest : public ::testing::Test {
protected:
    static constexpr int W = 160, H = 120;
    void SetUp() override {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
        Clear(RGB(255, 255, 255));
        plat::SurfaceDCParams p;
        p.surface = surface;
        p.origin = {0, 0};
        p.clip = {{0, 0, W, H}};
        p.text = &layer;
        hdc = plat::CreateSurfaceDC(p);
        ASSERT_NE(hdc, 0);
    }
    void TearDown() override {
        plat::DeleteSurfaceDC(hdc);
        cairo_surface_destroy(surface);
    }
    void Clear(COLORREF c) {
        cairo_surface_flush(surface);
        auto *d = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(surface));
        // Cairo gives the stride in bytes and may pad rows, so it is divided by 4 to step in
        // pixels.
        int stride = cairo_image_surface_get_stride(surface) / 4;
        uint32_t v = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) d[y * stride + x] = v;
        // Direct writes bypass cairo, which must be told of them, just as it must be flushed
        // before the memory is touched.
        cairo_surface_mark_dirty(surface);
    }
    COLORREF Px(int x, int y) {
        cairo_surface_flush(surface);
        auto *d = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(surface));
        int stride = cairo_image_surface_get_stride(surface) / 4;
        // There is no range check, so x and y must lie within W x H.
        uint32_t v = d[y * stride + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // Pixels of colour c inside r.
    int Count(const RECT &r, COLORREF c) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += Px(x, y) == c;
        return n;
    }
    int CountAll(COLORREF c) { return Count({0, 0, W, H}, c); }

    cairo_surface_t *surface = nullptr;
    plat::TextLayer layer;
    HDC hdc = 0;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
