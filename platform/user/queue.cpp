// The message queue: sent and posted messages, the system input queue and how its events
// become mouse and keyboard messages (capture, hit tests, activation, double clicks, the
// keyboard state), paint and timer messages, translation, dispatch and waiting.
//
// Index of this file:
// [SECTION] Queue state and helpers
// [SECTION] Cooking input into messages
// [SECTION] Fetching and waiting
// [SECTION] Platform entry points
// [SECTION] Sending and posting
// [SECTION] Getting messages
// [SECTION] Translation and dispatch
// [SECTION] Timers
// [SECTION] Keyboard and cursor state
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/user/backend.h"
#include "platform/user/drop_store.h"
#include "platform/user/input.h"
#include "platform/user/screen.h"
#include "platform/user/wm.h"

namespace plat {

//--------------------------------------------------------------------------------------------------
// [SECTION] Queue state and helpers
//--------------------------------------------------------------------------------------------------

BYTE g_keyState[256];
// Changes as soon as input arrives, whereas g_keyState changes only when the event is turned into
// a message. In both, 0x80 means down and 0x01 is the toggle.
BYTE g_asyncKeyState[256];
// True only while the last cooked key event was the release of an Alt pressed with no other key in
// between. Each cooked key event sets it anew, so it must be read before the next one.
bool g_altAloneUp = false;

Window *FindPaintWindow();  // paint.cpp
void NotifyParentsOf(Window *w, UINT event, LPARAM lp);

int MapVirtualKeyScan(UINT vk);

namespace {

// The window under screen point p among the siblings below w in z-order, descended to its
// deepest visible, enabled child there; nullptr for none.
Window *SiblingBelowAt(Window *w, POINT p) {
    // Hidden and disabled windows are passed over, so the point falls through to whatever lies
    // beneath them.
    auto usable = [&](Window *c) {
        if (!(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) return false;
        RECT r = WindowScreenRect(c);
        return PtInRect(&r, p) != 0;
    };
    // The list runs from top to bottom in z-order, so everything after w lies beneath it. The
    // caller must make sure that w has a parent.
    auto &sibs = w->parent->children;
    auto it = std::find(sibs.begin(), sibs.end(), w);
    if (it == sibs.end()) return nullptr;
    Window *cur = nullptr;
    for (++it; it != sibs.end() && !cur; ++it)
        if (usable(*it)) cur = *it;
    while (cur) {
        // The search goes deeper only while the point is in the client area; a point on a frame or
        // scroll bar belongs to that window and not to its children.
        RECT cr = ClientScreenRect(cur);
        if (!PtInRect(&cr, p)) break;
        Window *next = nullptr;
        for (Window *c : cur->children)
            if (usable(c)) {
                next = c;
                break;
            }
        if (!next) break;
        cur = next;
    }
    return cur;
}

// One event from the host, not yet tied to a window. Which fields count depends on kind; x and y
// are screen coordinates, and PushRaw fills in time.
struct RawEvent {
    enum Kind { Move, Button, Key, Char, Drop, Close, Wheel } kind;
    MouseButton button = MouseButton::Left;
    bool down = false;
    int x = 0, y = 0;
    UINT vk = 0;
    BYTE ch = 0;
    std::vector<std::string> paths;
    DWORD time = 0;
    bool hostChars = false;  // the host sends this key's character as text input
    int notches = 0;         // wheel: positive away from the user
};

// Bit 25 of a key message's lParam (unused otherwise) marks a key whose character the host
// delivers itself, so TranslateMessage makes none.
constexpr LPARAM kHostCharsBit = (LPARAM)1 << 25;

// A running timer. hwnd is 0 for one without a window, and due is a time on the Now() clock, which
// may wrap around.
struct Timer {
    HWND hwnd;
    UINT id;
    UINT ms;
    TIMERPROC proc;
    DWORD due;
};

// Three queues feed FetchMessage. s_posted holds posted messages, s_raw untouched host events, and
// s_cooked input already given a target. Events stay raw until they are reached, so focus, capture
// and window positions are those left by the messages handled before them.
std::deque<MSG> s_posted;
std::deque<RawEvent> s_raw;
std::deque<MSG> s_cooked;
std::vector<Timer> s_timers;
bool s_quit = false;
int s_quitCode = 0;
IdleHook s_idleHook = nullptr;
POINT s_cursor{0, 0};
// Valid only while s_clipOn is set. Right and bottom are exclusive, so the cursor stops at right -
// 1 and bottom - 1.
RECT s_clip{0, 0, 0, 0};
bool s_clipOn = false;
UINT s_dblTime = 500;
// Time and cursor position of the message last returned by GetMessage or PeekMessage, packed for
// GetMessageTime and GetMessagePos.
DWORD s_msgTime = 0;
DWORD s_msgPos = 0;
// Set while Alt is held and no other key has gone down since; CookKey turns it into g_altAloneUp
// on release.
bool s_altAlone = false;
UINT s_nextTimerId = 0x7F00;

// The last button press, for double clicks.
struct LastPress {
    HWND hwnd = 0;
    UINT msg = 0;
    DWORD time = 0;
    POINT pt{0, 0};
    bool valid = false;
} s_lastPress;

// Event stamps and timers both use this clock. It comes from the backend when there is one, so
// they follow a virtual clock together.
DWORD Now() {
    Backend *b = CurrentBackend();
    return b ? b->now() : GetTickCount();
}

// A null hwnd matches any window, and a range of 0 to 0 matches any message.
bool Matches(const MSG &m, HWND hwnd, UINT first, UINT last) {
    if (hwnd && m.hwnd != hwnd) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

// The toggle bit flips only when the key goes from up to down, so auto-repeat leaves it alone.
// Caps Lock goes 0x00, 0x81 on press, 0x01 on release, then 0x80 and 0x00 the next time.
void SetKey(BYTE *state, UINT vk, bool down) {
    vk &= 0xFF;
    if (down) {
        if (!(state[vk] & 0x80)) state[vk] ^= 0x01;  // toggles on each press
        state[vk] |= 0x80;
    } else {
        state[vk] &= ~0x80;
    }
}

void SetSyncKey(UINT vk, bool down) { SetKey(g_keyState, vk, down); }

// Reads the synchronous state, so the flags match the event being cooked and not the keys held by
// the time the program gets to it.
WPARAM MouseKeyFlags() {
    WPARAM f = 0;
    if (g_keyState[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
    if (g_keyState[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
    if (g_keyState[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
    if (g_keyState[VK_SHIFT] & 0x80) f |= MK_SHIFT;
    if (g_keyState[VK_CONTROL] & 0x80) f |= MK_CONTROL;
    return f;
}

// Each coordinate is cut to 16 bits with its sign kept in the pattern: -5 becomes 0xFFFB, which a
// reader must widen as a signed value.
LPARAM PackPoint(int x, int y) { return MAKELPARAM((WORD)(INT16)x, (WORD)(INT16)y); }

// The message carries the event's arrival time, not the time of cooking, but takes its point from
// s_cursor, so mouse events must update s_cursor first.
void Emit(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, const RawEvent &e) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    m.time = e.time;
    m.pt = s_cursor;
    s_cooked.push_back(m);
}

UINT ButtonMsg(MouseButton b, bool down) {
    switch (b) {
        case MouseButton::Left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case MouseButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        default: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Cooking input into messages
//--------------------------------------------------------------------------------------------------

void CookMouse(const RawEvent &e) {
    // The cursor and button state are updated first, so they stay right even when the event ends
    // up producing no message.
    s_cursor = POINT{e.x, e.y};
    if (s_clipOn) {
        s_cursor.x = std::clamp(s_cursor.x, s_clip.left, s_clip.right - 1);
        s_cursor.y = std::clamp(s_cursor.y, s_clip.top, s_clip.bottom - 1);
    }
    UINT msg = WM_MOUSEMOVE;
    if (e.kind == RawEvent::Button) {
        msg = ButtonMsg(e.button, e.down);
        UINT vk = e.button == MouseButton::Left    ? VK_LBUTTON
                  : e.button == MouseButton::Right ? VK_RBUTTON
                                                   : VK_MBUTTON;
        SetKey(g_keyState, vk, e.down);
    }
    POINT p = s_cursor;
    // A captured window gets the event straight away in its own client coordinates, negative ones
    // included. Hit testing, WM_SETCURSOR, activation and double-click detection are all bypassed.
    HWND cap = GetCapture();
    if (cap) {
        Window *w = FromHandle(cap);
        POINT o = ClientOrigin(w);
        Emit(cap, msg, MouseKeyFlags(), PackPoint(p.x - o.x, p.y - o.y), e);
        return;
    }
    HWND target = WindowFromPoint(p);
    Window *w = FromHandle(target);
    if (!w) return;
    LRESULT hit = HTCLIENT;
    // Asks windows in turn until one does not call itself transparent. The limit of 16 keeps
    // windows that pass the point around from looping forever.
    for (int guard = 0; guard < 16; ++guard) {
        hit = SendMessage(target, WM_NCHITTEST, 0, PackPoint(p.x, p.y));
        if (hit != HTTRANSPARENT) break;
        Window *tw = FromHandle(target);
        if (!tw || !tw->parent || tw->parent == Desktop()) break;
        // A transparent window (a group box) passes the point to the sibling beneath it, and
        // to its parent only when none lies there.
        Window *below = SiblingBelowAt(tw, p);
        target = below ? below->hwnd : tw->parent->hwnd;
    }
    // Hit tests run program code that may destroy windows, so the handle is looked up again before
    // use.
    if (!(w = FromHandle(target))) return;
    // A disabled top-level window (one that runs a modal dialog) takes no mouse input.
    Window *top = TopLevelOf(w);
    // The desktop belongs to no top-level window, so a press on it activates nothing.
    if (w == Desktop()) top = nullptr;
    bool disabled = (top && (top->style & WS_DISABLED)) || (w->style & WS_DISABLED);
    if (disabled) {
        // Presses on a disabled window are reported with HTERROR and a beep; moves and releases
        // vanish silently. Either way no mouse message is queued.
        if (e.kind == RawEvent::Button && e.down) {
            SendMessage(target, WM_SETCURSOR, target, MAKELPARAM((WORD)HTERROR, msg));
            MessageBeep(0);
        }
        return;
    }
    SendMessage(target, WM_SETCURSOR, target, MAKELPARAM((WORD)hit, msg));
    if (!FromHandle(target)) return;
    bool isDown = e.kind == RawEvent::Button && e.down;
    // A press in an inactive top-level window first asks the target whether to activate. An answer
    // of 0 counts as yes, and the two "eat" answers drop the press after the activation decision.
    if (isDown && top && GetActiveWindow() != top->hwnd) {
        LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, top->hwnd, MAKELPARAM((WORD)hit, msg));
        if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) SetActiveWindow(top->hwnd);
        if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATE + 1 /* MA_NOACTIVATEANDEAT */) return;
        if (!FromHandle(target)) return;
    }
    // Looked up again because WM_MOUSEACTIVATE and the activation itself can run program code.
    w = FromHandle(target);
    bool client = hit == HTCLIENT;
    if (isDown) {
        // Double clicks: a second press of the same button on the same window, soon and near.
        bool dbl = s_lastPress.valid && s_lastPress.hwnd == target && s_lastPress.msg == msg &&
                   e.time - s_lastPress.time <= s_dblTime &&
                   std::abs(p.x - s_lastPress.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 + 1 &&
                   std::abs(p.y - s_lastPress.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 + 1;
        // Client-area double clicks go only to classes with CS_DBLCLKS; on the frame, every window
        // gets them.
        bool wantsDbl = !client || (w->cls->wc.style & CS_DBLCLKS);
        if (dbl && wantsDbl) {
            msg += 2;  // xBUTTONDOWN + 2 = xBUTTONDBLCLK
            // The pair is used up, so a quick third press counts as a first one and not as another
            // double click.
            s_lastPress.valid = false;
        } else {
            // A press that completes no double click becomes the first half of a possible next
            // pair.
            s_lastPress = LastPress{target, msg, e.time, p, true};
        }
    }
    if (client) {
        POINT o = ClientOrigin(w);
        LPARAM lp = PackPoint(p.x - o.x, p.y - o.y);
        if (isDown) {
            // Parents hear of presses in their child windows.
            UINT base = msg;
            // Parents are told of a plain press even when it is the second of a double click.
            if (base == WM_LBUTTONDBLCLK || base == WM_RBUTTONDBLCLK || base == WM_MBUTTONDBLCLK)
                base -= 2;
            Window *pw = w;
            if (pw->isChild() && !(pw->exStyle & WS_EX_NOPARENTNOTIFY)) {
                // The notice climbs from parent to parent, with the point converted for each, and
                // stops above the first window that is not a child or asks for no notices. Handles
                // are checked after each send because a parent may destroy windows.
                for (Window *a = pw->parent; a && a != Desktop(); a = a->parent) {
                    POINT ao = ClientOrigin(a);
                    HWND ah = a->hwnd;
                    SendMessage(ah, WM_PARENTNOTIFY, base, PackPoint(p.x - ao.x, p.y - ao.y));
                    Window *aw = FromHandle(ah);
                    if (!aw || !aw->isChild() || (aw->exStyle & WS_EX_NOPARENTNOTIFY)) break;
                    a = aw;
                }
            }
            if (!FromHandle(target)) return;
        }
        Emit(target, msg, MouseKeyFlags(), lp, e);
    } else {
        // The non-client messages lie in the same order as the client ones, so a fixed shift
        // converts them: WM_LBUTTONDOWN, 0x201, becomes WM_NCLBUTTONDOWN, 0xA1. They carry the hit
        // code and screen coordinates.
        UINT nc = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        Emit(target, nc, (WPARAM)hit, PackPoint(p.x, p.y), e);
    }
}

void CookKey(const RawEvent &e) {
    UINT vk = e.vk & 0xFF;
    // Read before the state changes, because on the release of Alt the new state no longer shows
    // that it was held.
    bool altDown = (g_keyState[VK_MENU] & 0x80) != 0;
    SetSyncKey(vk, e.down);
    // Auto-repeat of a held Alt does not set the flag again; otherwise a repeat after Alt+F would
    // make Alt look as if it had been pressed alone.
    if (vk == VK_MENU && e.down && !altDown)
        s_altAlone = true;
    else if (e.down && vk != VK_MENU)
        s_altAlone = false;
    // The release of Alt itself still counts as an Alt event, so it arrives as WM_SYSKEYUP.
    bool alt = (g_keyState[VK_MENU] & 0x80) != 0 || (vk == VK_MENU && !e.down && altDown);
    bool ctrl = (g_keyState[VK_CONTROL] & 0x80) != 0;
    // Ctrl+Alt combinations are ordinary keys; Alt without Ctrl, and F10 at all times, make system
    // keys.
    bool sys = (alt && !ctrl) || vk == VK_F10;
    UINT msg = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    g_altAloneUp = vk == VK_MENU && !e.down && s_altAlone;
    if (vk == VK_MENU && !e.down) s_altAlone = false;
    HWND target = GetFocus();
    if (!target) {
        // Without a focus, keys go to the active window as system keys.
        target = GetActiveWindow();
        if (!target) return;
        msg = e.down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    }
    Window *tw = FromHandle(target);
    Window *top = tw ? TopLevelOf(tw) : nullptr;
    // Keys for a window disabled by a modal dialog are dropped, but the key state above has
    // already been updated.
    if (top && (top->style & WS_DISABLED)) return;
    // The low word is a repeat count of 1, bits 16 to 23 are the scan code, bit 29 is Alt, and
    // bits 30 and 31 mark a release. Releasing A, 0x41, gives 0xC0410001.
    LPARAM lp = 1 | ((LPARAM)(MapVirtualKeyScan(vk) & 0xFF) << 16);
    if (alt) lp |= (LPARAM)1 << 29;
    if (!e.down) lp |= (LPARAM)3 << 30;
    if (e.hostChars) lp |= kHostCharsBit;
    Emit(target, msg, vk, lp, e);
}

// Wheel notches scroll the window under the point (or the nearest ancestor with a scroll bar)
// by three lines each: vertically when it has a vertical bar, else horizontally.
void CookWheel(const RawEvent &e) {
    // A negative x means that the host gave no position, so the last known cursor position is
    // used.
    POINT at = e.x < 0 ? s_cursor : POINT{e.x, e.y};
    Window *w = FromHandle(WindowFromPoint(at));
    while (w && w != Desktop() && !(w->style & (WS_VSCROLL | WS_HSCROLL))) w = w->parent;
    if (!w || w == Desktop()) return;
    Window *top = TopLevelOf(w);
    if (top && (top->style & WS_DISABLED)) return;
    UINT msg = (w->style & WS_VSCROLL) ? WM_VSCROLL : WM_HSCROLL;
    WPARAM code = e.notches > 0 ? SB_LINEUP : SB_LINEDOWN;
    // The sign picks the direction and the size the count: -2 notches queue six SB_LINEDOWN
    // messages.
    int steps = 3 * (e.notches > 0 ? e.notches : -e.notches);
    for (int i = 0; i < steps; ++i) Emit(w->hwnd, msg, code, 0, e);
}

void CookOne(RawEvent &e) {
    switch (e.kind) {
        case RawEvent::Wheel: CookWheel(e); break;
        case RawEvent::Move:
        case RawEvent::Button: CookMouse(e); break;
        case RawEvent::Key: CookKey(e); break;
        case RawEvent::Char: {
            HWND f = GetFocus();
            // Host characters go to the focus window with a repeat count of 1, and are dropped
            // when nothing has the focus.
            if (f) Emit(f, WM_CHAR, e.ch, 1, e);
            break;
        }
        case RawEvent::Drop: {
            s_cursor = POINT{e.x, e.y};
            HWND h = WindowFromPoint(s_cursor);
            // The drop goes to the nearest window (itself or an ancestor) that accepts files.
            Window *w = FromHandle(h);
            while (w && w != Desktop() && !(w->exStyle & WS_EX_ACCEPTFILES)) w = w->parent;
            if (!w || w == Desktop()) {
                // If no window under the point accepts files, the main frame gets the drop,
                // provided that it accepts them.
                HWND m = MainFrameWindow();
                w = FromHandle(m);
                if (!w || !(w->exStyle & WS_EX_ACCEPTFILES)) break;
            }
            std::vector<std::string> dos;
            for (const std::string &hp : e.paths) {
                char buf[512];
                // Files without a DOS path are left out, and the drop is ignored if none remains.
                if (HostToDosPath(hp.c_str(), buf, sizeof buf)) dos.push_back(buf);
            }
            if (dos.empty()) break;
            POINT o = ClientOrigin(w);
            // The drop point is relative to the client area of the window that receives the files,
            // which may be the main frame and not the window under the point.
            HDROP d = MakeDrop(dos, POINT{e.x - o.x, e.y - o.y});
            Emit(w->hwnd, WM_DROPFILES, d, 0, e);
            break;
        }
        case RawEvent::Close: {
            HWND f = MainFrameWindow();
            if (f) Emit(f, WM_CLOSE, 0, 0, e);
            break;
        }
    }
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Fetching and waiting
//--------------------------------------------------------------------------------------------------

void PushRaw(RawEvent e) {
    // Stamped on arrival, so double-click timing measures the user's presses and not how fast the
    // program reads messages.
    e.time = Now();
    s_raw.push_back(std::move(e));
}

// Finds the first due timer that passes the filter. Timer messages are made on demand and never
// stored in a queue.
bool TimerDueMessage(MSG *out, HWND hwnd, UINT first, UINT last, bool remove) {
    if (!Matches(MSG{0, WM_TIMER}, 0, first, last)) return false;
    DWORD now = Now();
    for (Timer &t : s_timers) {
        // The signed difference keeps working when the clock wraps: due 0xFFFFFFF0 and now 0x10
        // give 32, so the timer is due.
        if ((int32_t)(now - t.due) < 0) continue;
        if (hwnd && t.hwnd != hwnd) continue;
        MSG m{};
        m.hwnd = t.hwnd;
        m.message = WM_TIMER;
        m.wParam = t.id;
        m.lParam = (LPARAM)t.proc;
        m.time = now;
        m.pt = s_cursor;
        // The next round counts from now and not from the missed time, so a busy program gets one
        // message instead of a backlog. An interval of 0 is raised to 1 ms so that the timer is
        // not due again at once. When only peeking, the timer stays due.
        if (remove) t.due = now + std::max<UINT>(t.ms, 1);
        *out = m;
        return true;
    }
    return false;
}

// Sources are tried in a fixed order: posted messages, quit, input, painting, timers. Painting and
// timers thus wait until no matching input is left.
bool FetchMessage(MSG *msg, HWND hwnd, UINT first, UINT last, UINT flags) {
    bool remove = (flags & PM_REMOVE) != 0;
    for (auto it = s_posted.begin(); it != s_posted.end(); ++it) {
        if (!Matches(*it, hwnd, first, last)) continue;
        *msg = *it;
        if (remove) s_posted.erase(it);
        return true;
    }
    // Quit is a flag, not a queue entry, so it is seen only after the matching posted messages are
    // gone. A fetch limited to one window does not see it.
    if (s_quit && ((first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last)) && !hwnd) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = (WPARAM)s_quitCode;
        msg->time = Now();
        if (remove) s_quit = false;
        return true;
    }
    // Input: cooked messages first, then events cooked one at a time as they are reached.
    for (;;) {
        // The whole cooked queue is searched again after each raw event, since cooking one may add
        // no message, one or several.
        for (auto it = s_cooked.begin(); it != s_cooked.end(); ++it) {
            if (!Matches(*it, hwnd, first, last)) continue;
            *msg = *it;
            if (remove) s_cooked.erase(it);
            return true;
        }
        if (s_raw.empty()) break;
        // The event leaves s_raw before it is cooked, because cooking sends messages, and a
        // handler that runs its own message loop would otherwise cook the same event again.
        RawEvent e = std::move(s_raw.front());
        s_raw.pop_front();
        CookOne(e);
    }
    if (Matches(MSG{0, WM_PAINT}, 0, first, last)) {
        // WM_PAINT is made from the update regions and is not removed by fetching it: it keeps
        // coming until BeginPaint or a validation empties the region.
        if (Window *w = FindPaintWindow()) {
            if (!hwnd || w->hwnd == hwnd) {
                *msg = MSG{};
                msg->hwnd = w->hwnd;
                msg->message = WM_PAINT;
                msg->time = Now();
                msg->pt = s_cursor;
                return true;
            }
        }
    }
    return TimerDueMessage(msg, hwnd, first, last, remove);
}

// Nothing to do: let the driver act, or wait for the host until the next timer is due.
void Block() {
    // Whatever has been drawn is shown before waiting, or the user would look at an old picture
    // while the program is idle.
    PresentScreen();
    // A hook that returns true has done something, so the caller looks at the queue again instead
    // of waiting.
    if (s_idleHook && s_idleHook()) return;
    Backend *b = CurrentBackend();
    if (!b) return;
    // -1 means that no timer is running, so nothing limits the wait.
    int wait = MsUntilNextTimer();
    if (b->isHeadless()) {
        // Without a driver the virtual clock keeps pace with the time spent waiting.
        b->pump(wait);
        if (wait > 0) b->advance((DWORD)wait);
    } else {
        b->pump(wait);
    }
}

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Platform entry points
//--------------------------------------------------------------------------------------------------

int MapVirtualKeyScan(UINT vk) { return (int)(vk & 0x7F); }

// Hands back the previous hook so that the caller can restore it later.
IdleHook SetIdleHook(IdleHook hook) {
    IdleHook old = s_idleHook;
    s_idleHook = hook;
    return old;
}

// Gives 0 for an overdue timer and -1 when there are no timers, so callers must tell the two
// apart.
int MsUntilNextTimer() {
    if (s_timers.empty()) return -1;
    DWORD now = Now();
    int best = -1;
    for (const Timer &t : s_timers) {
        int d = (int32_t)(t.due - now);
        if (d < 0) d = 0;
        if (best < 0 || d < best) best = d;
    }
    return best;
}

// Looks at sources in the same spirit as FetchMessage but takes nothing out. The paint check can
// send WM_NCPAINT, so even this question may run window procedures.
bool QueueHasWork() {
    if (!s_posted.empty() || !s_raw.empty() || !s_cooked.empty() || s_quit) return true;
    if (FindPaintWindow()) return true;
    return MsUntilNextTimer() == 0;
}

void KillWindowTimers(HWND hwnd) {
    s_timers.erase(std::remove_if(s_timers.begin(), s_timers.end(),
                                  [&](const Timer &t) { return t.hwnd == hwnd; }),
                   s_timers.end());
}

// Raw events are left alone because they have no target window yet; theirs is chosen when they are
// cooked.
void PurgePostedMessages(HWND hwnd) {
    auto pred = [&](const MSG &m) { return m.hwnd == hwnd; };
    s_posted.erase(std::remove_if(s_posted.begin(), s_posted.end(), pred), s_posted.end());
    s_cooked.erase(std::remove_if(s_cooked.begin(), s_cooked.end(), pred), s_cooked.end());
    // Without this, a press on a later window with the same handle could pair up with the old one
    // as a double click.
    if (s_lastPress.hwnd == hwnd) s_lastPress.valid = false;
}

// Empties the queues, timers and key states. The cursor position, double-click time and idle hook
// keep their values.
void ResetQueueForTests() {
    s_posted.clear();
    s_raw.clear();
    s_cooked.clear();
    s_timers.clear();
    s_quit = false;
    s_lastPress.valid = false;
    s_clipOn = false;
    memset(g_keyState, 0, sizeof g_keyState);
    memset(g_asyncKeyState, 0, sizeof g_asyncKeyState);
}

void InputMouseMove(int x, int y) {
    RawEvent e{RawEvent::Move};
    e.x = x;
    e.y = y;
    PushRaw(std::move(e));
}

void InputMouseButton(MouseButton b, bool down, int x, int y) {
    RawEvent e{RawEvent::Button};
    e.button = b;
    e.down = down;
    e.x = x;
    e.y = y;
    // The asynchronous state changes now; g_keyState follows when CookMouse reaches the event.
    SetKey(g_asyncKeyState,
           b == MouseButton::Left    ? VK_LBUTTON
           : b == MouseButton::Right ? VK_RBUTTON
                                     : VK_MBUTTON,
           down);
    PushRaw(std::move(e));
}

void InputMouseWheel(int x, int y, int notches) {
    // Zero notches have no direction, so nothing is queued.
    if (!notches) return;
    RawEvent e{RawEvent::Wheel};
    e.x = x;
    e.y = y;
    e.notches = notches;
    PushRaw(std::move(e));
}

void InputKey(UINT vk, bool down) {
    RawEvent e{RawEvent::Key};
    e.vk = vk;
    e.down = down;
    SetKey(g_asyncKeyState, vk, down);
    PushRaw(std::move(e));
}

// For keys whose character the host delivers separately through InputChar. The mark travels in the
// message's lParam and stops TranslateMessage from making the same character a second time.
void InputKeyHostChars(UINT vk, bool down) {
    RawEvent e{RawEvent::Key};
    e.vk = vk;
    e.down = down;
    e.hostChars = true;
    SetKey(g_asyncKeyState, vk, down);
    PushRaw(std::move(e));
}

void InputChar(BYTE ch) {
    RawEvent e{RawEvent::Char};
    e.ch = ch;
    PushRaw(std::move(e));
}

void InputDropFiles(const std::vector<std::string> &hostPaths, int x, int y) {
    RawEvent e{RawEvent::Drop};
    e.paths = hostPaths;
    e.x = x;
    e.y = y;
    PushRaw(std::move(e));
}

void InputCloseRequest() { PushRaw(RawEvent{RawEvent::Close}); }

// Takes effect at once and does not pass through s_raw, so it overtakes input that is still
// waiting.
void InputScreenResize(int w, int h) {
    CreateScreen(w, h);
    ScreenResized(w, h);
}

// Searches in z-order for the topmost visible window; class names are compared without regard to
// case.
HWND FindTopLevelOfClass(const char *cls) {
    Window *d = Desktop();
    if (!d) return 0;
    for (Window *w : d->children) {
        if (!(w->style & WS_VISIBLE)) continue;
        if (strcasecmp(w->cls->name.c_str(), cls) == 0) return w->hwnd;
    }
    return 0;
}

HWND MainFrameWindow() {
    Window *d = Desktop();
    if (!d) return 0;
    // The program's frame: the first visible, unowned, overlapped window; else any visible one.
    for (Window *w : d->children)
        if ((w->style & WS_VISIBLE) && !w->owner && !(w->style & WS_POPUP)) return w->hwnd;
    for (Window *w : d->children)
        if ((w->style & WS_VISIBLE) && !w->owner) return w->hwnd;
    for (Window *w : d->children)
        if (w->style & WS_VISIBLE) return w->hwnd;
    return 0;
}

}  // namespace plat

using namespace plat;

//--------------------------------------------------------------------------------------------------
// [SECTION] Sending and posting
//--------------------------------------------------------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        Window *d = Desktop();
        if (!d) return 0;
        // The handles are copied first because the handlers called below may create, destroy or
        // reorder windows.
        std::vector<HWND> tops;
        for (Window *w : d->children) tops.push_back(w->hwnd);
        for (HWND h : tops)
            if (FromHandle(h)) SendMessage(h, msg, wParam, lParam);
        return 0;
    }
    Window *w = FromHandle(hwnd);
    if (!w || !w->proc) return 0;
    // Sent messages call the window procedure at once, also from inside another one.
    return w->proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        Window *d = Desktop();
        if (!d) return FALSE;
        // Walking the live list is fine here, because posting only queues and runs no window
        // procedure.
        for (Window *w : d->children) PostMessage(w->hwnd, msg, wParam, lParam);
        return TRUE;
    }
    // A null window is allowed and queues a message that belongs to no window; DispatchMessage
    // does nothing with such a message unless it is a timer with a callback.
    if (hwnd && !FromHandle(hwnd)) return FALSE;
    MSG m{};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = Now();
    m.pt = s_cursor;
    s_posted.push_back(m);
    return TRUE;
}

BOOL PostAppMessage(HTASK, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The message names no window, so the program's own loop has to pick it up before dispatching.
    return PostMessage(0, msg, wParam, lParam);
}

void PostQuitMessage(int code) {
    // Only sets a flag, so messages posted before or after this call are still delivered ahead of
    // WM_QUIT. A second call replaces the exit code.
    s_quit = true;
    s_quitCode = code;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Getting messages
//--------------------------------------------------------------------------------------------------

BOOL PeekMessage(MSG *msg, HWND hwnd, UINT first, UINT last, UINT flags) {
    MSG m{};
    if (!FetchMessage(&m, hwnd, first, last, flags)) {
        PresentScreen();
        // Let host events in without waiting, so a polling loop still sees new input.
        if (Backend *b = CurrentBackend()) {
            // The host is asked only when no raw events are waiting, and the queue is tried once
            // more only if the pump reports something.
            if (s_raw.empty() && b->pump(0) && FetchMessage(&m, hwnd, first, last, flags)) {
                if (msg) *msg = m;
                s_msgTime = m.time;
                s_msgPos = MAKELONG((WORD)m.pt.x, (WORD)m.pt.y);
                return TRUE;
            }
        }
        return FALSE;
    }
    if (msg) *msg = m;
    s_msgTime = m.time;
    s_msgPos = MAKELONG((WORD)m.pt.x, (WORD)m.pt.y);
    return TRUE;
}

BOOL GetMessage(MSG *msg, HWND hwnd, UINT first, UINT last) {
    MSG m{};
    while (!FetchMessage(&m, hwnd, first, last, PM_REMOVE)) Block();
    // The message is collected in a local first, so the time and position below are recorded even
    // when the caller passes null.
    if (msg) *msg = m;
    s_msgTime = m.time;
    s_msgPos = MAKELONG((WORD)m.pt.x, (WORD)m.pt.y);
    // FALSE for WM_QUIT is what ends the usual loop of GetMessage and DispatchMessage.
    return m.message != WM_QUIT;
}

void WaitMessage() {
    if (QueueHasWork()) return;
    // Waits a single time, so it can return without any message being ready; callers look again
    // with PeekMessage or GetMessage.
    Block();
}

BOOL InSendMessage() { return FALSE; }
DWORD GetMessagePos() { return s_msgPos; }
LONG GetMessageTime() { return (LONG)s_msgTime; }

//--------------------------------------------------------------------------------------------------
// [SECTION] Translation and dispatch
//--------------------------------------------------------------------------------------------------

namespace {

// The character a key makes with the shift state of a US keyboard; 0 for none.
int KeyChar(UINT vk, bool shift, bool ctrl, bool caps) {
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives its place in the alphabet, so Ctrl+A is 1 and Ctrl+Z is 26,
        // whatever Shift and Caps Lock say.
        if (ctrl) return (int)(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other out: either one alone gives a capital, both
        // together a small letter.
        bool upper = shift != caps;
        return upper ? (int)vk : (int)(vk - 'A' + 'a');
    }
    if (ctrl) {
        if (vk == VK_RETURN) return 10;
        if (vk == VK_BACK) return 127;
        return 0;
    }
    if (vk >= '0' && vk <= '9') {
        static const char kShifted[] = ")!@#$%^&*(";
        // The table is in digit order, starting at 0, so Shift+2 picks entry 2, the @ sign.
        return shift ? kShifted[vk - '0'] : (int)vk;
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return (int)('0' + vk - VK_NUMPAD0);
    switch (vk) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_ESCAPE: return 27;
        case VK_TAB: return '\t';
        case VK_BACK: return 8;
        case VK_MULTIPLY: return '*';
        case VK_ADD: return '+';
        case VK_SUBTRACT: return '-';
        case VK_DECIMAL: return '.';
        case VK_DIVIDE: return '/';
        case 0xBA: return shift ? ':' : ';';
        case 0xBB: return shift ? '+' : '=';
        case 0xBC: return shift ? '<' : ',';
        case 0xBD: return shift ? '_' : '-';
        case 0xBE: return shift ? '>' : '.';
        case 0xBF: return shift ? '?' : '/';
        case 0xC0: return shift ? '~' : '`';
        case 0xDB: return shift ? '{' : '[';
        case 0xDC: return shift ? '|' : '\\';
        case 0xDD: return shift ? '}' : ']';
        case 0xDE: return shift ? '"' : '\'';
    }
    return 0;
}

}  // namespace

BOOL TranslateMessage(const MSG *msg) {
    if (!msg) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    if (msg->lParam & kHostCharsBit) return FALSE;
    // Uses the state as of the last cooked event, so Shift counts as it was when the key was
    // processed, even if the user has let go since.
    bool shift = g_keyState[VK_SHIFT] & 0x80, ctrl = g_keyState[VK_CONTROL] & 0x80;
    bool caps = g_keyState[VK_CAPITAL] & 0x01;
    int ch = KeyChar((UINT)msg->wParam, shift, ctrl, caps);
    if (!ch) return FALSE;
    // The character message keeps the key message's window, time, point and lParam; only the
    // message number and wParam change.
    MSG m = *msg;
    if (msg->message == WM_SYSKEYDOWN) {
        if (!(g_keyState[VK_MENU] & 0x80)) return FALSE;  // F10 makes no character
        m.message = WM_SYSCHAR;
        // Letters typed with Alt are given in lower case, so Alt+F and Alt+Shift+F both arrive as
        // f.
        if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
    } else {
        m.message = WM_CHAR;
    }
    m.wParam = (WPARAM)ch;
    // The character comes next, before anything else in the queue.
    s_posted.push_front(m);
    return TRUE;
}

LRESULT DispatchMessage(const MSG *msg) {
    if (!msg) return 0;
    // A timer with a callback goes straight to it and bypasses the window procedure. This comes
    // before the window test below, so timers without a window work too.
    if (msg->message == WM_TIMER && msg->lParam) {
        ((TIMERPROC)msg->lParam)(msg->hwnd, WM_TIMER, (UINT)msg->wParam, (DWORD)msg->time);
        return 0;
    }
    if (!msg->hwnd) return 0;
    Window *w = FromHandle(msg->hwnd);
    if (!w) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Timers
//--------------------------------------------------------------------------------------------------

UINT SetTimer(HWND hwnd, UINT id, UINT ms, TIMERPROC proc) {
    if (hwnd && !FromHandle(hwnd)) return 0;
    // Without a window the id passed in is ignored and a new one is handed out, which the caller
    // needs for KillTimer.
    if (!hwnd) id = s_nextTimerId++;
    DWORD now = Now();
    for (Timer &t : s_timers) {
        // Setting a timer that already exists restarts it with the new interval and callback
        // instead of adding a second one.
        if (t.hwnd == hwnd && t.id == id) {
            t.ms = ms;
            t.proc = proc;
            t.due = now + std::max<UINT>(ms, 1);
            return hwnd ? (id ? id : 1) : id;
        }
    }
    s_timers.push_back(Timer{hwnd, id, ms, proc, now + std::max<UINT>(ms, 1)});
    // 0 is kept for failure, so a window timer with id 0 reports 1, while its stored id and its
    // WM_TIMER messages keep 0.
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    for (auto it = s_timers.begin(); it != s_timers.end(); ++it) {
        if (it->hwnd == hwnd && it->id == id) {
            s_timers.erase(it);
            // A WM_TIMER already taken from the queue is harmless; none stays queued.
            return TRUE;
        }
    }
    return FALSE;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Keyboard and cursor state
//--------------------------------------------------------------------------------------------------

int GetKeyState(int vk) {
    BYTE s = g_keyState[vk & 0xFF];
    // A held key makes the result negative, so both a test for less than zero and one for 0x8000
    // work. Down and toggled together give -32767.
    return (s & 0x80 ? (int)(INT16)0x8000 : 0) | (s & 0x01);
}

int GetAsyncKeyState(int vk) {
    BYTE s = g_asyncKeyState[vk & 0xFF];
    // Reports only whether the key is down now, as last told by the host, even if its message has
    // not been read yet.
    return (s & 0x80) ? (int)(INT16)0x8000 : 0;
}

void GetKeyboardState(BYTE *state) {
    if (state) memcpy(state, g_keyState, 256);
}

void ClipCursor(const RECT *r) {
    if (!r) {
        s_clipOn = false;
        return;
    }
    s_clip = *r;
    // An empty rectangle turns clipping off, since clamping needs at least one allowed position.
    // Otherwise the cursor is pulled inside right away, without waiting for the next mouse event.
    s_clipOn = r->right > r->left && r->bottom > r->top;
    if (s_clipOn) {
        s_cursor.x = std::clamp(s_cursor.x, s_clip.left, s_clip.right - 1);
        s_cursor.y = std::clamp(s_cursor.y, s_clip.top, s_clip.bottom - 1);
    }
}

void GetCursorPos(POINT *p) {
    if (p) *p = s_cursor;
}

void SetCursorPos(int x, int y) {
    // Changes only the stored position, within the clip; no mouse message is queued for it.
    s_cursor = POINT{x, y};
    if (s_clipOn) {
        s_cursor.x = std::clamp(s_cursor.x, s_clip.left, s_clip.right - 1);
        s_cursor.y = std::clamp(s_cursor.y, s_clip.top, s_clip.bottom - 1);
    }
}

UINT GetDoubleClickTime() { return s_dblTime; }
// 0 restores the default of 500 ms.
void SetDoubleClickTime(UINT ms) { s_dblTime = ms ? ms : 500; }
BOOL SwapMouseButton(BOOL) { return FALSE; }
