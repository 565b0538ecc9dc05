// The shared scroll bar mouse behaviour: press, auto-repeat, thumb tracking and cancelling
// (the table of outcomes is in scroll_behavior.h).
#include "platform/user/scroll_behavior.h"

#include "windows.h"

namespace plat::scroll {

using look::ScrollPart;

// Turns presses, mouse moves and timer ticks on a scroll bar into lists of scroll codes and timer
// requests, without touching a window itself. The caller keeps one Tracker for each press and
// hands it to every function here: Press fills it, Move and Tick work from it, and End, reached
// through Release or Cancel, resets it so that later inputs give an empty Outcome.
int CodeOf(ScrollPart part) {
    switch (part) {
        case ScrollPart::LineUp: return SB_LINEUP;
        case ScrollPart::LineDown: return SB_LINEDOWN;
        case ScrollPart::PageUp: return SB_PAGEUP;
        case ScrollPart::PageDown: return SB_PAGEDOWN;
        default: return -1;
    }
}

Outcome Press(Tracker &t, ScrollPart hit, int pos) {
    Outcome o;
    if (hit == ScrollPart::None) return o;
    t = Tracker{};
    t.held = hit;
    o.redraw = true;
    if (hit == ScrollPart::Thumb) {
        t.startPos = t.trackPos = pos;
        return o;
    }
    t.shown = hit;
    o.sends.push_back({CodeOf(hit), 0});
    o.timerMs = kFirstRepeatMs;
    return o;
}

Outcome Move(Tracker &t, ScrollPart hit, int thumbPos) {
    Outcome o;
    if (!t.active()) return o;
    if (t.dragging()) {
        if (thumbPos != t.trackPos) {
            t.trackPos = thumbPos;
            o.redraw = true;
            o.sends.push_back({SB_THUMBTRACK, thumbPos});
        }
        return o;
    }
    // Leaving the held part changes only what is drawn; held stays, so coming back shows it
    // pressed again.
    ScrollPart now = hit == t.held ? t.held : ScrollPart::None;
    if (now != t.shown) {
        t.shown = now;
        o.redraw = true;
    }
    return o;
}

Outcome Tick(Tracker &t, ScrollPart hit) {
    Outcome o;
    if (!t.active() || t.dragging()) return o;
    if (hit == t.held) o.sends.push_back({CodeOf(t.held), 0});
    // Re-armed even while the mouse is off the part, or repeating could not resume on its return.
    o.timerMs = kRepeatMs;
    return o;
}

namespace {

Outcome End(Tracker &t, bool keep) {
    Outcome o;
    if (!t.active()) return o;
    // A drag from 10 to 25 sends 25 when released and 10 when cancelled.
    if (t.dragging() && (keep || t.trackPos != t.startPos))
        o.sends.push_back({SB_THUMBPOSITION, keep ? t.trackPos : t.startPos});
    o.sends.push_back({SB_ENDSCROLL, 0});
    o.killTimer = o.redraw = o.ended = true;
    t = Tracker{};
    return o;
}

}  // namespace

Outcome Release(Tracker &t) { return End(t, true); }

Outcome Cancel(Tracker &t) { return End(t, false); }

}  // namespace plat::scroll
