// The shared scroll bar mouse behaviour: each row is a sequence of inputs and the messages and
// timer requests it must give, covering presses on each kind of part, repeating only while on
// the held part, thumb tracking, release and cancelling.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/user/scroll_behavior.h"
#include "windows.h"

namespace {

using look::ScrollPart;
using plat::scroll::Outcome;
using plat::scroll::Tracker;

// One value for each function of the scroll tracker, so a row can list its inputs as data and Feed
// can turn them into calls.
enum class In { Press, Move, Tick, Release, Cancel };

// One input to the tracker. The hit part is the one under the pointer at that moment. Release and
// Cancel use neither hit nor pos, and Tick uses only hit, so rows fill the rest with placeholders.
struct Step {
    In in;
    ScrollPart hit;
    int pos;  // the position pressed at (Press) or the thumb would show (Move)
};

struct Case {
    const char *name;
    std::vector<Step> steps;
    std::vector<std::pair<int, int>> sends;  // all messages, in order
    std::vector<unsigned> timers;            // every timer set, in order
    // Only the last input counts. The row that sends a Tick after Esc expects false, because that
    // late Tick finds no press to end.
    bool ended;                              // the last input ended the press
};

// Passes one step to the matching tracker function. Release and Cancel take only the tracker, so
// what they send depends on what earlier steps stored in it.
Outcome Feed(Tracker &t, const Step &s) {
    switch (s.in) {
    case In::Press: return plat::scroll::Press(t, s.hit, s.pos);
    case In::Move: return plat::scroll::Move(t, s.hit, s.pos);
    case In::Tick: return plat::scroll::Tick(t, s.hit);
    case In::Release: return plat::scroll::Release(t);
    case In::Cancel: return plat::scroll::Cancel(t);
    }
    return {};
}

// The first delay belongs to the press and the other to every Tick after it, so a press with two
// repeats sets the timers first, next, next.
constexpr unsigned kFirst = plat::scroll::kFirstRepeatMs;
constexpr unsigned kNext = plat::scroll::kRepeatMs;
constexpr ScrollPart kNone = ScrollPart::None, kUp = ScrollPart::LineUp,
                     kPgDn = ScrollPart::PageDown, kThumb = ScrollPart::Thumb;

TEST(ScrollBehavior, OutcomesOfEachInput) {
    // In the drag row the thumb goes from 10 to 12, 12 and 20. The second 12 sends nothing, so
    // there are two track messages, and the release reports 20 before the scroll ends. Thumb rows
    // set no timer, while a Tick off a held page part sets the next one without sending.
    const Case cases[] = {
        {"arrow press, two repeats, release",
         {{In::Press, kUp, 5}, {In::Tick, kUp, 0}, {In::Tick, kUp, 0}, {In::Release, kNone, 0}},
         {{SB_LINEUP, 0}, {SB_LINEUP, 0}, {SB_LINEUP, 0}, {SB_ENDSCROLL, 0}},
         {kFirst, kNext, kNext},
         true},
        {"off the part: no repeat, timer kept; back on: repeats",
         {{In::Press, kPgDn, 5}, {In::Move, kNone, 0}, {In::Tick, kNone, 0},
          {In::Move, kPgDn, 0}, {In::Tick, kPgDn, 0}},
         {{SB_PAGEDOWN, 0}, {SB_PAGEDOWN, 0}},
         {kFirst, kNext, kNext},
         false},
        {"page part passed by the thumb stops repeating",
         {{In::Press, kPgDn, 5}, {In::Tick, kThumb, 0}},
         {{SB_PAGEDOWN, 0}},
         {kFirst, kNext},
         false},
        {"thumb drag tracks changes only, ends where it is",
         {{In::Press, kThumb, 10}, {In::Move, kThumb, 12}, {In::Move, kThumb, 12},
          {In::Move, kThumb, 20}, {In::Tick, kThumb, 0}, {In::Release, kNone, 0}},
         {{SB_THUMBTRACK, 12}, {SB_THUMBTRACK, 20}, {SB_THUMBPOSITION, 20}, {SB_ENDSCROLL, 0}},
         {},
         true},
        {"thumb released unmoved still reports its position",
         {{In::Press, kThumb, 10}, {In::Release, kNone, 0}},
         {{SB_THUMBPOSITION, 10}, {SB_ENDSCROLL, 0}},
         {},
         true},
        {"Esc during a drag puts the thumb back",
         {{In::Press, kThumb, 10}, {In::Move, kThumb, 30}, {In::Cancel, kNone, 0}},
         {{SB_THUMBTRACK, 30}, {SB_THUMBPOSITION, 10}, {SB_ENDSCROLL, 0}},
         {},
         true},
        {"Esc during an unmoved drag only ends it",
         {{In::Press, kThumb, 10}, {In::Cancel, kNone, 0}},
         {{SB_ENDSCROLL, 0}},
         {},
         true},
        {"Esc while an arrow repeats ends it",
         {{In::Press, kUp, 5}, {In::Cancel, kNone, 0}, {In::Tick, kUp, 0}},
         {{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}},
         {kFirst},
         false},
        {"press on no part starts nothing",
         {{In::Press, kNone, 5}, {In::Move, kUp, 0}, {In::Tick, kUp, 0}, {In::Release, kNone, 0}},
         {},
         {},
         false},
    };
    for (const Case &c : cases) {
        // Each row gets a new tracker, so a press left active by one row cannot affect the next.
        Tracker t;
        std::vector<std::pair<int, int>> sends;
        std::vector<unsigned> timers;
        bool ended = false;
        for (const Step &s : c.steps) {
            Outcome o = Feed(t, s);
            sends.insert(sends.end(), o.sends.begin(), o.sends.end());
            // Zero means that no timer was requested, so the list holds only real requests.
            if (o.timerMs) timers.push_back(o.timerMs);
            // Overwritten at each step, so the value of the last input remains.
            ended = o.ended;
        }
        EXPECT_EQ(sends, c.sends) << c.name;
        EXPECT_EQ(timers, c.timers) << c.name;
        EXPECT_EQ(ended, c.ended) << c.name;
        // Once an end is reported, the tracker must hold no press, or later moves and ticks would
        // go on sending messages.
        if (c.ended) EXPECT_FALSE(t.active()) << c.name << " (after the end)";
    }
}

}  // namespace
