// Painting: a full 1024 x 768 screen of text lines in the Terminal face (a full-screen text
// repaint, reported as frames per second), beside a plain memory fill of the same surface.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>

#include "platform/gdi/surface_dc.h"
#include "windows.h"

namespace {

constexpr int kW = 1024, kH = 768;

struct Screen {
    Screen() {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
        plat::SurfaceDCParams p;
        p.surface = surface;
        p.clip = {{0, 0, kW, kH}};
        p.text = &layer;
        hdc = plat::CreateSurfaceDC(p);
        SelectObject(hdc, GetStockObject(OEM_FIXED_FONT));
        for (int i = 0; i < 136; ++i) line[i] = char(' ' + (i * 7) % 95);
    }
    ~Screen() {
        plat::DeleteSurfaceDC(hdc);
        cairo_surface_destroy(surface);
    }
    cairo_surface_t *surface;
    plat::TextLayer layer;
    HDC hdc;
    char line[136];
};

void BM_MemoryFill(benchmark::State &state) {
    Screen s;
    uint32_t *d = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(s.surface));
    int stride = cairo_image_surface_get_stride(s.surface) / 4;
    uint32_t v = 0;
    for (auto _ : state) {
        for (int y = 0; y < kH; ++y)
            std::fill(d + size_t(y) * stride, d + size_t(y) * stride + kW, 0xFF000000u | v);
        ++v;
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MemoryFill)->Unit(benchmark::kMillisecond);

// 48 lines of 128 Terminal cells (8 x 16), opaque, as a text view repaints a full screen.
void BM_TerminalScreen(benchmark::State &state) {
    Screen s;
    TEXTMETRIC tm;
    GetTextMetrics(s.hdc, &tm);
    int rows = kH / tm.tmHeight, cols = kW / tm.tmAveCharWidth;
    SetBkMode(s.hdc, OPAQUE);
    int frame = 0;
    for (auto _ : state) {
        SetTextColor(s.hdc, frame & 1 ? RGB(0, 0, 0) : RGB(0, 0, 128));
        for (int r = 0; r < rows; ++r)
            TextOut(s.hdc, 0, r * tm.tmHeight, s.line + (r + frame) % 8, cols);
        ++frame;
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["glyphs"] = double(rows * cols);
}
BENCHMARK(BM_TerminalScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
