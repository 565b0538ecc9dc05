// The screen surface and its presentation through the backend.
#include <algorithm>

#include "platform/user/backend.h"
#include "platform/user/screen.h"

namespace plat {

namespace {
cairo_surface_t *gScreen = nullptr;
int gW = 1024, gH = 768;
RECT gDirty{0, 0, 0, 0};
}  // namespace

void CreateScreen(int w, int h) {
    w = std::max(w, 64);
    h = std::max(h, 64);
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (gScreen) {
        // Keep what was shown; the windows redraw the rest.
        cairo_t *cr = cairo_create(s);
        cairo_set_source_surface(cr, gScreen, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(gScreen);
    }
    gScreen = s;
    gW = w;
    gH = h;
    MarkScreenDirty(RECT{0, 0, w, h});
}

void DestroyScreen() {
    if (gScreen) cairo_surface_destroy(gScreen);
    gScreen = nullptr;
}

cairo_surface_t *ScreenSurface() { return gScreen; }
int ScreenWidth() { return gW; }
int ScreenHeight() { return gH; }

void MarkScreenDirty(const RECT &r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (gDirty.right <= gDirty.left) gDirty = r;
    else UnionRect(&gDirty, &gDirty, &r);
}

void PresentScreen() {
    if (gDirty.right <= gDirty.left || !gScreen) return;
    RECT d = gDirty;
    RECT all{0, 0, gW, gH};
    IntersectRect(&d, &d, &all);
    gDirty = RECT{0, 0, 0, 0};
    cairo_surface_flush(gScreen);
    if (Backend *b = CurrentBackend()) b->present(gScreen, d);
}

void InvertScreenFrame(const RECT &r, int t) {
    if (!gScreen) return;
    cairo_surface_flush(gScreen);
    unsigned char *data = cairo_image_surface_get_data(gScreen);
    int stride = cairo_image_surface_get_stride(gScreen);
    auto inv = [&](int x0, int y0, int x1, int y1) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, gW);
        y1 = std::min(y1, gH);
        for (int y = y0; y < y1; ++y) {
            uint32_t *row = (uint32_t *)(data + (size_t)y * stride);
            for (int x = x0; x < x1; ++x) row[x] ^= 0x00FFFFFF;
        }
    };
    inv(r.left, r.top, r.right, r.top + t);
    inv(r.left, r.bottom - t, r.right, r.bottom);
    inv(r.left, r.top + t, r.left + t, r.bottom - t);
    inv(r.right - t, r.top + t, r.right, r.bottom - t);
    cairo_surface_mark_dirty(gScreen);
    MarkScreenDirty(r);
}

}  // namespace plat
