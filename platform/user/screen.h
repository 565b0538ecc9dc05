// The screen: the ARGB32 image surface every window draws into, its size and the record of
// whether it changed since it was last shown.
#pragma once

#include <cairo.h>

#include "windows.h"

namespace plat {

void CreateScreen(int w, int h);
void DestroyScreen();
cairo_surface_t *ScreenSurface();
int ScreenWidth();
int ScreenHeight();
// Called by anything that may have drawn; PresentScreen shows the changes through the backend.
void MarkScreenDirty(const RECT &r);
void PresentScreen();
// Inverts a frame of the given thickness directly on the screen (move and size outlines).
void InvertScreenFrame(const RECT &r, int thickness);

}  // namespace plat
