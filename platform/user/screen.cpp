// The screen surface and its presentation through the backend.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#include "platform/user/backend.h"
#include "platform/user/screen.h"

namespace plat {

namespace {
cairo_surface_t *s_screen = nullptr;
int s_w = 1024, s_h = 768;
RECT s_dirty{0, 0, 0, 0};
// The screen's pixels live in memory of their own, asked for in 2 MB pages where the kernel
// has them: the first paint touches every pixel, and a 1024 x 768 screen in 4 KB pages costs
// 768 page faults, a large share of a start. Falls back to cairo's own memory.
struct ScreenPixels {
    void *map;
    size_t length;
};
constexpr size_t kHugePage = size_t(2) << 20;

void FreeScreenPixels(void *data) {
    auto *p = static_cast<ScreenPixels *>(data);
    munmap(p->map, p->length);
    delete p;
}

cairo_surface_t *NewScreenSurface(int w, int h) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    const size_t bytes = size_t(stride) * size_t(h);
    const size_t length = bytes + kHugePage;  // room to start on a 2 MB boundary
    void *map = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    auto aligned = (uintptr_t(map) + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
    auto *pixels = reinterpret_cast<unsigned char *>(aligned);
    madvise(pixels, bytes, MADV_HUGEPAGE);
    cairo_surface_t *s =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, w, h, stride);
    static const cairo_user_data_key_t kPixelsKey{};
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(s, &kPixelsKey, new ScreenPixels{map, length},
                                    FreeScreenPixels) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        munmap(map, length);
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    return s;
}

}  // namespace

void CreateScreen(int w, int h) {
    w = std::max(w, 64);
    h = std::max(h, 64);
    cairo_surface_t *s = NewScreenSurface(w, h);
    if (s_screen) {
        // Keep what was shown; the windows redraw the rest.
        cairo_t *cr = cairo_create(s);
        cairo_set_source_surface(cr, s_screen, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s_screen);
    }
    s_screen = s;
    s_w = w;
    s_h = h;
    MarkScreenDirty(RECT{0, 0, w, h});
}

void DestroyScreen() {
    if (s_screen) cairo_surface_destroy(s_screen);
    s_screen = nullptr;
}

cairo_surface_t *ScreenSurface() { return s_screen; }
int ScreenWidth() { return s_w; }
int ScreenHeight() { return s_h; }

void MarkScreenDirty(const RECT &r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (s_dirty.right <= s_dirty.left)
        s_dirty = r;
    else
        UnionRect(&s_dirty, &s_dirty, &r);
}

void PresentScreen() {
    if (s_dirty.right <= s_dirty.left || !s_screen) return;
    RECT d = s_dirty;
    RECT all{0, 0, s_w, s_h};
    IntersectRect(&d, &d, &all);
    s_dirty = RECT{0, 0, 0, 0};
    cairo_surface_flush(s_screen);
    if (Backend *b = CurrentBackend()) b->present(s_screen, d);
}

void InvertScreenFrame(const RECT &r, int t) {
    if (!s_screen) return;
    cairo_surface_flush(s_screen);
    unsigned char *data = cairo_image_surface_get_data(s_screen);
    int stride = cairo_image_surface_get_stride(s_screen);
    auto inv = [&](int x0, int y0, int x1, int y1) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, s_w);
        y1 = std::min(y1, s_h);
        for (int y = y0; y < y1; ++y) {
            uint32_t *row = (uint32_t *)(data + (size_t)y * stride);
            for (int x = x0; x < x1; ++x) row[x] ^= 0x00FFFFFF;
        }
    };
    inv(r.left, r.top, r.right, r.top + t);
    inv(r.left, r.bottom - t, r.right, r.bottom);
    inv(r.left, r.top + t, r.left + t, r.bottom - t);
    inv(r.right - t, r.top + t, r.right, r.bottom - t);
    cairo_surface_mark_dirty(s_screen);
    MarkScreenDirty(r);
}

}  // namespace plat
