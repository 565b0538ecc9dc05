// The program's frame as the host window. On a desktop the first overlapped, sizable, unowned
// top-level window becomes the host frame: it fills the screen (which is the host window's
// content) with its caption and borders just outside it, so the host window's own decoration
// stands in for them. Its title is the host window's title, its show commands act on the host
// window, and its placement is the host window's place on the desktop.
#pragma once

#include "platform/user/wm.h"

namespace plat {

// On for a desktop run with a screen that follows the host window; off headless and for a fixed
// screen (then the frame is a window on that screen like any other).
void EnableHostFrame(bool on);

// Called when a top-level window is created; binds it when it qualifies, and the host window
// takes the window's place and size.
void BindHostFrame(Window *w);
bool IsHostFrame(const Window *w);
// Places the host frame over the whole screen (after creation and whenever the screen changes).
void PlaceHostFrame();
// ShowWindow for the host frame: the command goes to the host window, the frame stays shown
// over the screen. False when w is not the host frame (or the command is its own to take);
// otherwise result is what ShowWindow returns.
bool ShowHostFrame(Window *w, int cmd, BOOL &result);
// The host window's content rectangle on the desktop, when there is a host frame.
bool HostFramePlacement(RECT &r);
// The frame's title changed: the host window's title follows.
void HostFrameTitleChanged(const Window *w);

}  // namespace plat
