// How a scroll bar answers the mouse: the one behaviour shared by the scroll bar control and the
// windows' own scroll bars. The caller turns mouse positions into the part under the mouse and
// the position the thumb would show; this module decides what to send and when to repeat.
//
// Timings: the first repeat after kFirstRepeatMs (like the keyboard's initial delay), then
// every kRepeatMs while the button stays down on the part it went down on.
//
// Outcomes ("held" = the part the press began on, "hit" = the part under the mouse now):
//
//   input      | held = arrow or page part            | held = thumb (dragging)
//   -----------+--------------------------------------+-------------------------------------------
//   Press      | send its code, timer kFirstRepeatMs  | remember the start, no message
//   Move       | shown pressed only while hit == held | pos changed: SB_THUMBTRACK pos
//   Tick       | hit == held: send its code again;    | nothing (timer stays off)
//              | re-arm the timer at kRepeatMs        |
//   Release    | SB_ENDSCROLL                         | SB_THUMBPOSITION pos, SB_ENDSCROLL
//   Cancel/Esc | SB_ENDSCROLL                         | moved: SB_THUMBPOSITION start; SB_ENDSCROLL
//
//   A press on no part (or on a bar with an empty range, decided by the caller) starts nothing;
//   every input after the end, or before a press, does nothing. A page part stops repeating
//   once the thumb has passed the mouse, because hit then differs from held.
#pragma once

#include <utility>
#include <vector>

#include "platform/user/look.h"

namespace plat::scroll {

constexpr unsigned kFirstRepeatMs = 400;
constexpr unsigned kRepeatMs = 50;

// The state of one press, from button down to its end.
struct Tracker {
    look::ScrollPart held = look::ScrollPart::None;   // part the press began on
    look::ScrollPart shown = look::ScrollPart::None;  // part drawn pressed (held while on it)
    int startPos = 0;                                 // position when the thumb was grabbed
    int trackPos = 0;                                 // position shown while the thumb is dragged
    bool active() const { return held != look::ScrollPart::None; }
    bool dragging() const { return held == look::ScrollPart::Thumb; }
};

// What the caller does after an input: send the (code, pos) pairs in order, then set the repeat
// timer to timerMs when it is not zero, or kill it when killTimer is set.
struct Outcome {
    std::vector<std::pair<int, int>> sends;
    unsigned timerMs = 0;
    bool killTimer = false;
    bool redraw = false;  // the pressed part or the dragged thumb changed
    bool ended = false;   // the press is over: release the capture
};

// The SB_ code a part sends while held, or -1 for the thumb and no part.
int CodeOf(look::ScrollPart part);

Outcome Press(Tracker &t, look::ScrollPart hit, int pos);
Outcome Move(Tracker &t, look::ScrollPart hit, int thumbPos);
Outcome Tick(Tracker &t, look::ScrollPart hit);
Outcome Release(Tracker &t);
Outcome Cancel(Tracker &t);

}  // namespace plat::scroll
