// Messages the window system sends to a scroll bar control when a program calls the window
// scroll bar functions with SB_CTL on it.
//   SBM_SETPOS_PLATFORM    wParam = position, lParam = redraw flag; returns the old position
//   SBM_SETRANGE_PLATFORM  wParam = redraw flag, lParam = MAKELONG(min, max) as signed 16-bit
//   SBM_GETPOS_PLATFORM    returns the position
//   SBM_GETRANGE_PLATFORM  lParam = int[2] that receives min and max
#pragma once

#include "windows.h"

#define SBM_SETPOS_PLATFORM (WM_USER + 100)
#define SBM_SETRANGE_PLATFORM (WM_USER + 101)
#define SBM_GETPOS_PLATFORM (WM_USER + 102)
#define SBM_GETRANGE_PLATFORM (WM_USER + 103)
