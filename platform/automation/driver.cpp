// The automation driver: key names, script lines and the outputs of its queries.
#include "platform/automation/driver.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/host/backend.h"
#include "platform/services/single_instance.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"
#include "platform/user/screen.h"
#include "platform/user/wm.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace plat {

// Turns text lines into synthetic input or into text reports about the screen. ExecuteDriverLine
// parses one line and queues its input, or fills a LineResult with query output, a delay or
// leftover key presses, which the caller must then carry out. In script mode StartScript installs
// ScriptIdle as the idle hook. Each call serves a pending wait, sleep or key remainder kept in the
// s_ variables, or else runs the next line, so the program can digest one line before the next is
// read. The end of the script and a bad line both leave through Finish, which ends the process.
void DestroyAllWindows();  // user/windows.cpp

namespace {

struct KeyName {
    const char *name;
    UINT vk;
};

// Key names a script may use; letters and digits are added by ParseKeySpec.
const KeyName kKeys[] = {
    {"Enter", VK_RETURN},  {"Return", VK_RETURN}, {"Esc", VK_ESCAPE},     {"Escape", VK_ESCAPE},
    {"Tab", VK_TAB},       {"Space", VK_SPACE},   {"Backspace", VK_BACK}, {"Delete", VK_DELETE},
    {"Del", VK_DELETE},    {"Insert", VK_INSERT}, {"Ins", VK_INSERT},     {"Home", VK_HOME},
    {"End", VK_END},       {"PgUp", VK_PRIOR},    {"PageUp", VK_PRIOR},   {"PgDn", VK_NEXT},
    {"PageDown", VK_NEXT}, {"Up", VK_UP},         {"Down", VK_DOWN},      {"Left", VK_LEFT},
    {"Right", VK_RIGHT},   {"F1", VK_F1},         {"F2", VK_F2},          {"F3", VK_F3},
    {"F4", VK_F4},         {"F5", VK_F5},         {"F6", VK_F6},          {"F7", VK_F7},
    {"F8", VK_F8},         {"F9", VK_F9},         {"F10", VK_F10},        {"F11", VK_F11},
    {"F12", VK_F12},       {"Minus", 0xBD},       {"Plus", 0xBB},         {"Alt", VK_MENU},
    {"Ctrl", VK_CONTROL},  {"Shift", VK_SHIFT},
};

// Names accepted before the last '+'. "Control" works only here: "Control+A" parses, but as the
// key itself only "Ctrl" is known.
const KeyName kModifiers[] = {
    {"Ctrl", VK_CONTROL}, {"Control", VK_CONTROL}, {"Shift", VK_SHIFT}, {"Alt", VK_MENU}};

// Carriage returns count as blanks, so a script with CRLF line ends parses like one with LF. A
// string of blanks alone gives an empty one.
std::string Trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Line breaks are escaped so that each quoted text stays on one output line. Multi-byte UTF-8
// characters pass unchanged, as none of their bytes equals an ASCII character.
std::string Quote(const std::string &utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

std::string NewlinesEscaped(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The CR of a CR LF pair is dropped and the LF then gives the escape, so a pair counts as
        // one break; a lone CR still counts as one.
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        if (s[i] == '\n' || s[i] == '\r')
            out += "\\n";
        else
            out += s[i];
    }
    return out;
}

std::string WindowTextUtf8(HWND h) {
    int n = GetWindowTextLength(h);
    // One byte more than the length, for the null that GetWindowText writes. The string is then
    // cut to the count really copied.
    std::string s(std::max(n, 0) + 1, '\0');
    int got = GetWindowText(h, s.data(), (int)s.size());
    s.resize(std::max(got, 0));
    return AnsiToUtf8(s);
}

bool ClassIs(const Window *w, const char *name) {
    return strcasecmp(w->cls->name.c_str(), name) == 0;
}

// Succeeds only if exactly n integers make up the rest of the line: for n = 2, "10 20" passes,
// while "10", "10 x" and "10 20 30" fail. After a failure v may be partly filled.
bool ParseInts(std::istringstream &in, int *v, int n) {
    for (int i = 0; i < n; ++i)
        if (!(in >> v[i])) return false;
    std::string rest;
    return !(in >> rest);
}

// Each repeat presses and releases the modifiers anew, the releases in reverse order: Ctrl down,
// Shift down, key down, key up, Shift up, Ctrl up.
void PressKey(const KeyStroke &k, uint32_t times) {
    for (uint32_t i = 0; i < times; ++i) {
        for (UINT m : k.modifiers) InputKey(m, true);
        InputKey(k.vk, true);
        InputKey(k.vk, false);
        for (auto it = k.modifiers.rbegin(); it != k.modifiers.rend(); ++it) InputKey(*it, false);
    }
}

// A double click is two down and up pairs at the same point with no wait between them.
void Click(MouseButton b, int x, int y, int times) {
    InputMouseMove(x, y);
    for (int i = 0; i < times; ++i) {
        InputMouseButton(b, true, x, y);
        InputMouseButton(b, false, x, y);
    }
}

// Writes a window before its children, two blanks deeper per level. A child button with id 1 from
// x 10 to 85 and y 20 to 43 reads: Button 1 "OK" 10 20 75 23 visible. List items follow their
// window's line at the children's indentation, with "* " before a selected one.
void WindowLines(Window *w, int depth, std::string &out) {
    std::string ind(depth * 2, ' ');
    HWND h = w->hwnd;
    RECT r = WindowScreenRect(w);
    char buf[160];
    snprintf(buf, sizeof buf, " %d %d %d %d", r.left, r.top, r.right - r.left, r.bottom - r.top);
    out += ind + w->cls->name + " " + std::to_string(w->isChild() ? (int)w->id : 0) + " " +
           Quote(WindowTextUtf8(h)) + buf;
    out += ReallyVisible(w) ? " visible" : " hidden";
    if (w->style & WS_DISABLED) out += " disabled";
    if (GetFocus() == h) out += " focus";
    if (GetActiveWindow() == h) out += " active";
    out += "\n";
    std::string sub(depth * 2 + 2, ' ');
    if (ClassIs(w, "listbox")) {
        int n = (int)SendMessage(h, LB_GETCOUNT, 0, 0);
        int cur = (int)SendMessage(h, LB_GETCURSEL, 0, 0);
        // An owner-drawn list without LBS_HASSTRINGS stores only a number per item, so there is no
        // text to ask for and the item data is printed instead.
        bool strings = !(w->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) ||
                       (w->style & LBS_HASSTRINGS);
        for (int i = 0; i < n; ++i) {
            LRESULT sel = SendMessage(h, LB_GETSEL, i, 0);
            // An error from LB_GETSEL falls back to the current selection; otherwise each item's
            // own state counts, so a multiple selection marks several items.
            bool selected = sel == LB_ERR ? i == cur : sel > 0;
            std::string item;
            if (strings) {
                int len = (int)SendMessage(h, LB_GETTEXTLEN, i, 0);
                // LB_GETTEXTLEN leaves out the terminating null that LB_GETTEXT writes, hence the
                // extra byte; strlen then cuts it off again.
                std::string t(std::max(len, 0) + 1, '\0');
                SendMessage(h, LB_GETTEXT, i, (LPARAM)t.data());
                t.resize(strlen(t.c_str()));
                item = Quote(AnsiToUtf8(t));
            } else {
                item = "[data " + std::to_string((long long)SendMessage(h, LB_GETITEMDATA, i, 0)) +
                       "]";
            }
            out += sub + (selected ? "* " : "") + item + "\n";
        }
    } else if (ClassIs(w, "combobox")) {
        int n = (int)SendMessage(h, CB_GETCOUNT, 0, 0);
        int cur = (int)SendMessage(h, CB_GETCURSEL, 0, 0);
        for (int i = 0; i < n; ++i) {
            int len = (int)SendMessage(h, CB_GETLBTEXTLEN, i, 0);
            std::string t(std::max(len, 0) + 1, '\0');
            SendMessage(h, CB_GETLBTEXT, i, (LPARAM)t.data());
            t.resize(strlen(t.c_str()));
            out += sub + (i == cur ? "* " : "") + Quote(AnsiToUtf8(t)) + "\n";
        }
    } else if (ClassIs(w, "edit")) {
        out += sub + "text: " + Quote(WindowTextUtf8(h)) + "\n";
    }
    for (Window *c : w->children) WindowLines(c, depth + 1, out);
}

// The window's heading is added only once a string qualifies, so a window with nothing to show
// leaves no line. The children are visited in either case.
void TextLines(Window *w, std::string &out) {
    if (ReallyVisible(w) && !w->textLayer.entries().empty()) {
        std::vector<RECT> vis = VisibleRects(w, false);
        std::string lines;
        for (const DrawnString &s : w->textLayer.sorted()) {
            // Touching one visible rectangle is enough: a partly covered string is printed whole,
            // a fully covered one not at all.
            bool shown = false;
            for (const RECT &v : vis)
                if (RectsIntersect(v, s.bounds)) shown = true;
            if (!shown) continue;
            lines += std::to_string(s.bounds.left) + " " + std::to_string(s.bounds.top) + " " +
                     Quote(s.utf8) + "\n";
        }
        if (!lines.empty()) out += w->cls->name + " " + Quote(AnsiToUtf8(w->text)) + "\n" + lines;
    }
    for (Window *c : w->children) TextLines(c, out);
}

// ---- Script mode --------------------------------------------------------------------------

std::istream *s_script = nullptr;
// Counts blank and comment lines too, so the number in an error message matches the script file.
int s_lineNo = 0;
long long s_waitUntil = 0;  // program clock, valid while s_waiting
bool s_waiting = false;
// Real time, kept apart from the program clock, which a headless run advances by hand.
std::chrono::steady_clock::time_point s_sleepUntil;
bool s_sleeping = false;
LineResult s_keys;  // the rest of a long key repeat

// _exit runs no destructors or atexit handlers and flushes no streams, so the socket file and the
// buffered output must be dealt with first.
[[noreturn]] void Finish(int status) {
    StopInstanceService();  // removes the single-instance socket's file
    fflush(stdout);
    fflush(stderr);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build takes the windows down first, as a quit does (their WM_DESTROY
    // handlers free what they hold), and looks for leaks: _exit would skip the check, and
    // memory still held by open windows would hide what a handler forgets to free. The
    // program ends here in any case, so nothing returns into the code this was called from.
    // (With detect_leaks=0 the check does nothing; a leak ends the run with the sanitizer's
    // exit code.)
    DestroyAllWindows();
    __lsan_do_leak_check();
    // The window handlers may have printed since the first flush, and _exit would lose that text.
    fflush(stdout);
    fflush(stderr);
#endif
    _exit(status);
}

// Does one step per call and returns, which gives the program its turn. The order matters: the
// wait, sleep or keys of a line must be used up before the next line is read.
bool ScriptIdle() {
    Backend *b = CurrentBackend();
    if (s_waiting) {
        long long now = b->now();
        if (now < s_waitUntil) {
            int next = MsUntilNextTimer();
            long long step = s_waitUntil - now;
            // Stops at the next timer so that it is handled at its own program time: with 500 ms
            // left and a timer due in 120, the step is 120 and the rest is left to later calls.
            if (next >= 0 && next < step) step = next;
            if (b->isHeadless())
                b->advance((DWORD)std::max<long long>(step, 0));
            else
                b->pump((int)step);
            return true;
        }
        s_waiting = false;
    }
    if (s_sleeping) {
        auto now = std::chrono::steady_clock::now();
        if (now < s_sleepUntil) {
            int left =
                (int)std::chrono::duration_cast<std::chrono::milliseconds>(s_sleepUntil - now)
                    .count();
            // Slices of at most 50 ms return to the program in between. The lower bound is needed
            // because less than a millisecond left is cut to 0.
            b->pump(std::max(1, std::min(left, 50)));
            return true;
        }
        s_sleeping = false;
    }
    if (s_keys.keysLeft) {
        PressKeys(s_keys);
        return true;
    }
    std::string line;
    // Reached only when nothing of the last line is pending, so a wait at the end of a script is
    // still served before the exit.
    if (!s_script || !std::getline(*s_script, line)) Finish(0);
    ++s_lineNo;
    LineResult r;
    if (!ExecuteDriverLine(line, r)) {
        fprintf(stderr, "script line %d: %s: %s\n", s_lineNo, r.error.c_str(), Trim(line).c_str());
        Finish(2);
    }
    if (!r.output.empty()) {
        fputs(r.output.c_str(), stdout);
        // Flushed at once so that a reader on a pipe gets the answer while the script goes on.
        fflush(stdout);
    }
    if (r.keysLeft) s_keys = r;
    // -1 means that no wait was asked for. "wait 0" does set a deadline, which the next idle call
    // finds already reached.
    if (r.waitMs >= 0) {
        s_waiting = true;
        s_waitUntil = (long long)b->now() + r.waitMs;
    }
    if (r.sleepMs >= 0) {
        s_sleeping = true;
        s_sleepUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(r.sleepMs);
    }
    return true;
}

}  // namespace

// "Ctrl+Shift+F4*3" gives repeat 3, modifiers VK_CONTROL and VK_SHIFT, and vk VK_F4. Names match
// in any case. When the result is false, out may be partly filled.
bool ParseKeySpec(const std::string &specIn, KeyStroke &out) {
    out = KeyStroke{};
    std::string spec = Trim(specIn);
    size_t star = spec.rfind('*');
    // A star counts only with text on both sides. In "*3" or "A*" it stays part of the key name,
    // which then matches nothing.
    if (star != std::string::npos && star > 0 && star + 1 < spec.size()) {
        std::string n = spec.substr(star + 1);
        // Up to 10 digits, then the value must fit 32 bits.
        if (!std::all_of(n.begin(), n.end(), ::isdigit) || n.size() > 10) return false;
        // Ten digits cannot overflow stoull, so the range check is exact: 4294967295 passes and
        // 4294967296 fails.
        unsigned long long count = std::stoull(n);
        if (count < 1 || count > UINT32_MAX) return false;
        out.repeat = (uint32_t)count;
        spec = spec.substr(0, star);
    }
    if (spec.empty()) return false;
    // Modifiers are the parts before the last '+'; a lone "+" is not a key name here.
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i < spec.size(); ++i) {
        // A '+' at the start of a part is kept as text, so "Ctrl++" splits into "Ctrl" and "+",
        // and the latter is refused as a key.
        if (spec[i] == '+' && i > start) {
            parts.push_back(spec.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(spec.substr(start));
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        UINT vk = 0;
        for (const KeyName &m : kModifiers)
            if (strcasecmp(m.name, parts[i].c_str()) == 0) vk = m.vk;
        if (!vk) return false;
        out.modifiers.push_back(vk);
    }
    const std::string &key = parts.back();
    // The virtual-key codes of letters and digits equal their uppercase ASCII codes, so "a" and
    // "A" both give 0x41; no Shift is added for the capital.
    if (key.size() == 1 && isalnum((unsigned char)key[0])) {
        out.vk = (UINT)toupper((unsigned char)key[0]);
        return true;
    }
    for (const KeyName &k : kKeys)
        if (strcasecmp(k.name, key.c_str()) == 0) {
            out.vk = k.vk;
            return true;
        }
    return false;
}

// With 600 presses left, three calls press 256, 256 and 88 and return 344, 88 and 0. With none
// left it does nothing.
uint32_t PressKeys(LineResult &r) {
    uint32_t n = std::min(r.keysLeft, kKeyBatch);
    PressKey(r.keys, n);
    r.keysLeft -= n;
    return r.keysLeft;
}

// Expects a fresh result: fields that a command does not use keep their old values. Blank lines
// and lines starting with '#' succeed without touching it.
bool ExecuteDriverLine(const std::string &raw, LineResult &r) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return true;
    size_t sp = line.find_first_of(" \t");
    std::string cmd = line.substr(0, sp);
    std::string rest = sp == std::string::npos ? "" : Trim(line.substr(sp));
    std::istringstream in(rest);
    int v[4];
    if (cmd == "key") {
        KeyStroke k;
        if (!ParseKeySpec(rest, k)) {
            r.error = "unknown key";
            return false;
        }
        r.keys = k;
        r.keysLeft = k.repeat;
        // The first batch is queued here, so the caller only has to look at keysLeft: a count of 3
        // leaves 0, a count of 300 leaves 44.
        PressKeys(r);
        return true;
    }
    if (cmd == "type") {
        // The rest of the line after one separating space, as typed characters.
        std::string text = sp == std::string::npos ? "" : line.substr(sp + 1);
        // The cast keeps ANSI codes above 127 from becoming negative numbers.
        for (char c : Utf8ToAnsi(text)) InputChar((BYTE)c);
        return true;
    }
    if (cmd == "click" || cmd == "rclick" || cmd == "dblclick") {
        if (!ParseInts(in, v, 2)) {
            r.error = "expected X Y";
            return false;
        }
        Click(cmd == "rclick" ? MouseButton::Right : MouseButton::Left, v[0], v[1],
              cmd == "dblclick" ? 2 : 1);
        return true;
    }
    if (cmd == "wheel") {
        if (!ParseInts(in, v, 3)) {
            r.error = "expected X Y N";
            return false;
        }
        InputMouseMove(v[0], v[1]);
        InputMouseWheel(v[2], v[0], v[1]);
        return true;
    }
    if (cmd == "drag") {
        if (!ParseInts(in, v, 4)) {
            r.error = "expected X1 Y1 X2 Y2";
            return false;
        }
        InputMouseMove(v[0], v[1]);
        InputMouseButton(MouseButton::Left, true, v[0], v[1]);
        const int steps = 4;
        // "drag 0 0 100 40" passes through 25,10 then 50,20 and 75,30 and ends at 100,40.
        // Multiplying before dividing makes the last step land exactly on the target.
        for (int i = 1; i <= steps; ++i)
            InputMouseMove(v[0] + (v[2] - v[0]) * i / steps, v[1] + (v[3] - v[1]) * i / steps);
        InputMouseButton(MouseButton::Left, false, v[2], v[3]);
        return true;
    }
    if (cmd == "command") {
        // WM_COMMAND carries the id in the low word of wParam; a larger number would spill into
        // the notification code.
        if (!ParseInts(in, v, 1) || v[0] < 0 || v[0] > 0xFFFF) {
            r.error = "expected a command number";
            return false;
        }
        HWND f = MainFrameWindow();
        // Posted rather than sent, so a dialog opened by the command runs from the program's own
        // loop and does not hold up this call.
        if (f) PostMessage(f, WM_COMMAND, (WPARAM)v[0], 0);
        return true;
    }
    if (cmd == "wait" || cmd == "sleep") {
        if (!ParseInts(in, v, 1) || v[0] < 0) {
            r.error = "expected milliseconds";
            return false;
        }
        (cmd == "wait" ? r.waitMs : r.sleepMs) = v[0];
        return true;
    }
    if (cmd == "drop") {
        std::vector<std::string> paths;
        std::string p;
        // Blanks separate the paths unless quoted: drop "a b" c gives two paths. An empty pair of
        // quotes adds nothing, and an unclosed quote takes the rest of the line.
        while (in >> std::ws && !in.eof()) {
            if (in.peek() == '"') {
                in.get();
                std::getline(in, p, '"');
            } else {
                in >> p;
            }
            if (!p.empty()) paths.push_back(p);
        }
        if (paths.empty()) {
            r.error = "expected paths";
            return false;
        }
        HWND f = MainFrameWindow();
        RECT cr{0, 0, 0, 0};
        if (f) {
            POINT o{0, 0};
            ClientToScreen(f, &o);
            GetClientRect(f, &cr);
            OffsetRect(&cr, o.x, o.y);
        }
        // The drop point is the middle of the client area in screen coordinates: an 800x600 area
        // at 100,50 gives 500,350. Without a main window it is 0,0.
        InputDropFiles(paths, (cr.left + cr.right) / 2, (cr.top + cr.bottom) / 2);
        return true;
    }
    // The commands below take no arguments, except screenshot, whose file name is the whole rest
    // of the line, blanks included.
    if (!rest.empty() && cmd != "screenshot") {
        r.error = "unexpected words after the command";
        return false;
    }
    if (cmd == "windows")
        r.output = QueryWindows();
    else if (cmd == "text")
        r.output = QueryText();
    else if (cmd == "msgbox")
        r.output = QueryMsgBox();
    else if (cmd == "clipboard")
        r.output = QueryClipboard();
    else if (cmd == "screenshot") {
        if (rest.empty()) {
            r.error = "expected a file name";
            return false;
        }
        cairo_surface_t *s = ScreenSurface();
        cairo_surface_flush(s);
        // A failed write is reported but does not fail the line, so a script goes on.
        if (cairo_surface_write_to_png(s, rest.c_str()) != CAIRO_STATUS_SUCCESS)
            fprintf(stderr, "screenshot: cannot write %s\n", rest.c_str());
    } else if (cmd == "quit") {
        // The active window gets Alt+F4 as if typed, which may be a dialog rather than the main
        // window. With no active window the main one is asked to close by message.
        HWND a = GetActiveWindow();
        if (!a) {
            if (HWND f = MainFrameWindow()) PostMessage(f, WM_CLOSE, 0, 0);
            return true;
        }
        KeyStroke k;
        k.modifiers = {VK_MENU};
        k.vk = VK_F4;
        PressKey(k, 1);
    } else {
        r.error = "unknown command";
        return false;
    }
    return true;
}

// Starts at the desktop's children, so the desktop itself is not listed and top-level windows have
// no indentation. Before there is a desktop the result is empty.
std::string QueryWindows() {
    std::string out;
    Window *d = Desktop();
    if (!d) return out;
    for (Window *w : d->children) WindowLines(w, 0, out);
    return out;
}

std::string QueryText() {
    std::string out;
    Window *d = Desktop();
    if (!d) return out;
    TextLines(d, out);
    return out;
}

std::string QueryMsgBox() {
    HWND box = FindTopLevelOfClass("MessageBox");
    if (!box) return "none\n";
    std::string text;
    // The text is taken from the first child with id -1, the usual id of static controls; as a
    // WORD that is 0xFFFF.
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if ((WORD)GetDlgCtrlID(c) == 0xFFFF) {
            text = WindowTextUtf8(c);
            break;
        }
    return "caption: " + WindowTextUtf8(box) + "\ntext: " + NewlinesEscaped(text) + "\n";
}

std::string QueryClipboard() { return ClipboardTextUtf8() + "\n"; }

// Only the pointer is kept, so the stream must outlive the run. Nothing is read until the program
// first goes idle.
void StartScript(std::istream *in) {
    s_script = in;
    s_lineNo = 0;
    SetIdleHook(ScriptIdle);
}

}  // namespace plat
