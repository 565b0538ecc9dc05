// The screen surface and its presentation through the backend.
#include <algorithm>

#include "platform/user/backend.h"
#include "platform/user/screen.h"

namespace plat {

namespace {
cairo_surface_t *s_screen = nullptr;
int s_w = 1024, s_h = 768;
RECT s_dirty{0, 0, 0, 0};
}  // namespace

void CreateScreen(int w, int h) {
    w = std::max(w, 64);
    h = std::max(h, 64);
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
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
