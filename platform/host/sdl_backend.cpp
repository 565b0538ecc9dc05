// The SDL2 backend: a resizable host window showing the screen (each screen pixel as a square
// of scale x scale host pixels), keyboard, mouse and wheel input, typed text in Windows-1252,
// host cursors, the clipboard, dropped files, the host window's title, show state and place,
// and waiting for events until the next timer is due (no busy loop). Built as the loadable
// module libquen_sdl.so; it reaches the window system only through SdlHostCalls (sdl_module.h).
#include <SDL.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/host/sdl_module.h"

namespace plat {

namespace {

// The window system's functions, handed over by the program when it loads the module.
const SdlHostCalls *s_host = nullptr;

UINT VirtualKey(SDL_Keycode k) {
    if (k >= 'a' && k <= 'z') return (UINT)(k - 'a' + 'A');
    if (k >= '0' && k <= '9') return (UINT)k;
    static const std::map<SDL_Keycode, UINT> table = {
        {SDLK_RETURN, VK_RETURN},
        {SDLK_KP_ENTER, VK_RETURN},
        {SDLK_ESCAPE, VK_ESCAPE},
        {SDLK_BACKSPACE, VK_BACK},
        {SDLK_TAB, VK_TAB},
        {SDLK_SPACE, VK_SPACE},
        {SDLK_LSHIFT, VK_SHIFT},
        {SDLK_RSHIFT, VK_SHIFT},
        {SDLK_LCTRL, VK_CONTROL},
        {SDLK_RCTRL, VK_CONTROL},
        {SDLK_LALT, VK_MENU},
        {SDLK_RALT, VK_MENU},
        {SDLK_CAPSLOCK, VK_CAPITAL},
        {SDLK_PAUSE, VK_PAUSE},
        {SDLK_PAGEUP, VK_PRIOR},
        {SDLK_PAGEDOWN, VK_NEXT},
        {SDLK_END, VK_END},
        {SDLK_HOME, VK_HOME},
        {SDLK_LEFT, VK_LEFT},
        {SDLK_UP, VK_UP},
        {SDLK_RIGHT, VK_RIGHT},
        {SDLK_DOWN, VK_DOWN},
        {SDLK_INSERT, VK_INSERT},
        {SDLK_DELETE, VK_DELETE},
        {SDLK_F1, VK_F1},
        {SDLK_F2, VK_F2},
        {SDLK_F3, VK_F3},
        {SDLK_F4, VK_F4},
        {SDLK_F5, VK_F5},
        {SDLK_F6, VK_F6},
        {SDLK_F7, VK_F7},
        {SDLK_F8, VK_F8},
        {SDLK_F9, VK_F9},
        {SDLK_F10, VK_F10},
        {SDLK_F11, VK_F11},
        {SDLK_F12, VK_F12},
        {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
        {SDLK_SCROLLLOCK, VK_SCROLL},
        {SDLK_PRINTSCREEN, VK_SNAPSHOT},
        {SDLK_KP_0, VK_NUMPAD0},
        {SDLK_KP_1, VK_NUMPAD0 + 1},
        {SDLK_KP_2, VK_NUMPAD0 + 2},
        {SDLK_KP_3, VK_NUMPAD0 + 3},
        {SDLK_KP_4, VK_NUMPAD0 + 4},
        {SDLK_KP_5, VK_NUMPAD0 + 5},
        {SDLK_KP_6, VK_NUMPAD0 + 6},
        {SDLK_KP_7, VK_NUMPAD0 + 7},
        {SDLK_KP_8, VK_NUMPAD0 + 8},
        {SDLK_KP_9, VK_NUMPAD9},
        {SDLK_KP_MULTIPLY, VK_MULTIPLY},
        {SDLK_KP_PLUS, VK_ADD},
        {SDLK_KP_MINUS, VK_SUBTRACT},
        {SDLK_KP_PERIOD, VK_DECIMAL},
        {SDLK_KP_DIVIDE, VK_DIVIDE},
        {SDLK_SEMICOLON, 0xBA},
        {SDLK_EQUALS, 0xBB},
        {SDLK_COMMA, 0xBC},
        {SDLK_MINUS, 0xBD},
        {SDLK_PERIOD, 0xBE},
        {SDLK_SLASH, 0xBF},
        {SDLK_BACKQUOTE, 0xC0},
        {SDLK_LEFTBRACKET, 0xDB},
        {SDLK_BACKSLASH, 0xDC},
        {SDLK_RIGHTBRACKET, 0xDD},
        {SDLK_QUOTE, 0xDE},
    };
    auto it = table.find(k);
    return it == table.end() ? 0 : it->second;
}

// The keypad without Num Lock moves the caret, as the keys printed beside its digits say.
UINT KeypadNavigationKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_KP_0: return VK_INSERT;
        case SDLK_KP_1: return VK_END;
        case SDLK_KP_2: return VK_DOWN;
        case SDLK_KP_3: return VK_NEXT;
        case SDLK_KP_4: return VK_LEFT;
        case SDLK_KP_5: return VK_CLEAR;
        case SDLK_KP_6: return VK_RIGHT;
        case SDLK_KP_7: return VK_HOME;
        case SDLK_KP_8: return VK_UP;
        case SDLK_KP_9: return VK_PRIOR;
        case SDLK_KP_PERIOD: return VK_DELETE;
    }
    return 0;
}

// Letters and digits by their position when the layout's key code is none of them (a Cyrillic
// or Greek layout), so Ctrl+C and Alt+F keep working there.
UINT VirtualKeyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return (UINT)('A' + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return (UINT)('1' + (sc - SDL_SCANCODE_1));
    if (sc == SDL_SCANCODE_0) return '0';
    return 0;
}

// The desktop's scale factor where SDL tells one: the display's density against 96 dpi,
// rounded, from 1 to 4.
int DesktopScale() {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) != 0 || hdpi <= 0) return 1;
    int s = (int)(hdpi / 96.0f + 0.5f);
    return s < 1 ? 1 : s > 4 ? 4 : s;
}

class SdlBackend : public Backend {
public:
    bool start(int w, int h, int scale, bool desktopSized) {
        // SIGINT and SIGTERM end the program as they end any other, not as a close request
        // that could wait on a prompt nobody sees (a session ending, Ctrl+C in the terminal).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            fprintf(stderr, "quen: cannot open a window: %s\n", SDL_GetError());
            return false;
        }
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        scale_ = scale > 0 ? scale : DesktopScale();
        // When the frame is the host window, the screen starts as large as the desktop's usable
        // area, so the frame's placement is checked against the desktop; the window stays
        // hidden until the frame has placed it and its first picture is ready.
        SDL_Rect usable{0, 0, 0, 0};
        if (desktopSized && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
            usable.h > 0) {
            w = usable.w / scale_;
            h = usable.h / scale_;
        }
        win_ = SDL_CreateWindow("QUEN", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * scale_,
                                h * scale_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
        if (!win_) {
            fprintf(stderr, "quen: cannot open a window: %s\n", SDL_GetError());
            return false;
        }
        SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
        SDL_StartTextInput();
        return true;
    }
    ~SdlBackend() override {
        if (cursor_) SDL_FreeCursor(cursor_);
        if (win_) SDL_DestroyWindow(win_);
        SDL_Quit();
    }
    const char *name() const override { return "sdl"; }
    // Copies the dirty part of the screen into the window's own surface (shared memory with the
    // display server) and shows that part. No renderer: a renderer would load the GL driver
    // (with Mesa's software one, about 60 MB of LLVM) to show a picture the program has
    // already drawn.
    void present(cairo_surface_t *s, const RECT &dirty) override {
        int w = 0, h = 0, stride = 0;
        const unsigned char *pixels = s_host->surfacePixels(s, &w, &h, &stride);
        SDL_Surface *dst = SDL_GetWindowSurface(win_);
        if (!pixels || !dst) return;
        SDL_Rect from{dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top};
        if (dst->w != surfW_ || dst->h != surfH_) {
            // A new surface (first show or a resize): clear what the screen does not cover.
            SDL_FillRect(dst, nullptr, SDL_MapRGB(dst->format, 0, 0, 0));
            surfW_ = dst->w;
            surfH_ = dst->h;
            from = SDL_Rect{0, 0, w, h};
        }
        SDL_Surface *src = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<unsigned char *>(pixels), w, h, 32, stride, SDL_PIXELFORMAT_ARGB8888);
        if (!src) return;
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_Rect to{from.x * scale_, from.y * scale_, from.w * scale_, from.h * scale_};
        if (scale_ == 1)
            SDL_BlitSurface(src, &from, dst, &to);
        else
            SDL_BlitScaled(src, &from, dst, &to);
        SDL_FreeSurface(src);
        if (surfW_ != w * scale_ || surfH_ != h * scale_ || !shown_)
            SDL_UpdateWindowSurface(win_);
        else
            SDL_UpdateWindowSurfaceRects(win_, &to, 1);
        if (!shown_) {
            shown_ = true;
            SDL_ShowWindow(win_);
        }
    }
    bool pump(int timeoutMs) override {
        bool any = false;
        SDL_Event e;
        // Wait in slices of at most 200 ms so outside sources (a second start's request) are
        // read soon even while a far timer sets the timeout; the caller waits again when
        // nothing arrived.
        if (timeoutMs != 0) {
            int slice = timeoutMs < 0 || timeoutMs > 200 ? 200 : timeoutMs;
            bool got = SDL_WaitEventTimeout(&e, slice) != 0;
            if (got) any |= handle(e);
        }
        any |= s_host->pollExternalSources(0);
        while (SDL_PollEvent(&e)) any |= handle(e);
        return any;
    }
    DWORD now() override { return SDL_GetTicks(); }
    void advance(DWORD ms) override {
        DWORD end = SDL_GetTicks() + ms;
        for (;;) {
            int left = (int)(end - SDL_GetTicks());
            if (left <= 0) break;
            pump(left);
        }
    }
    std::shared_ptr<const std::string> getClipboardText() override {
        if (!SDL_HasClipboardText()) return nullptr;
        char *t = SDL_GetClipboardText();
        if (!t) return nullptr;
        auto utf8 = std::make_shared<const std::string>(t);
        SDL_free(t);
        return utf8;
    }
    void setClipboardText(std::shared_ptr<const std::string> utf8) override {
        if (utf8) SDL_SetClipboardText(utf8->c_str());
    }
    void setCursorImage(const uint32_t *argb, int w, int h, int hx, int hy) override {
        SDL_Cursor *c = nullptr;
        if (argb && w > 0 && h > 0) {
            SDL_Surface *s = SDL_CreateRGBSurfaceWithFormatFrom((void *)argb, w, h, 32, w * 4,
                                                                SDL_PIXELFORMAT_ARGB8888);
            if (s) {
                c = SDL_CreateColorCursor(s, hx, hy);
                SDL_FreeSurface(s);
            }
        }
        if (!c) c = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        SDL_SetCursor(c);
        if (cursor_) SDL_FreeCursor(cursor_);
        cursor_ = c;
    }
    bool isHeadless() const override { return false; }
    void raiseWindow() override {
        if (SDL_GetWindowFlags(win_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(win_);
        SDL_RaiseWindow(win_);
    }
    void setTitle(const std::string &utf8) override { SDL_SetWindowTitle(win_, utf8.c_str()); }
    void showHost(int cmd) override {
        if (cmd == SW_MINIMIZE) SDL_MinimizeWindow(win_);
        if (cmd == SW_SHOWMAXIMIZED) SDL_MaximizeWindow(win_);
        if (cmd == SW_RESTORE) SDL_RestoreWindow(win_);
    }
    int hostState() const override {
        Uint32 f = SDL_GetWindowFlags(win_);
        return (f & SDL_WINDOW_MINIMIZED)   ? SW_SHOWMINIMIZED
               : (f & SDL_WINDOW_MAXIMIZED) ? SW_SHOWMAXIMIZED
                                            : SW_SHOWNORMAL;
    }
    // The content area: its place in desktop pixels, its extent in screen pixels.
    bool hostPlacement(RECT &r) const override {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(win_, &x, &y);
        SDL_GetWindowSize(win_, &w, &h);
        r = RECT{x, y, x + w / scale_, y + h / scale_};
        return true;
    }
    void placeHost(const RECT &r) override {
        int w = r.right - r.left, h = r.bottom - r.top;
        if (w <= 0 || h <= 0) return;
        SDL_SetWindowSize(win_, w * scale_, h * scale_);
        SDL_SetWindowPosition(win_, r.left, r.top);
        // The screen takes the new size at once, so the frame is laid out for it from the start.
        int aw = 0, ah = 0;
        SDL_GetWindowSize(win_, &aw, &ah);
        if (aw / scale_ != s_host->screenWidth() || ah / scale_ != s_host->screenHeight())
            s_host->inputScreenResize(aw / scale_, ah / scale_);
    }

private:
    bool handle(const SDL_Event &e) {
        switch (e.type) {
            case SDL_QUIT: s_host->inputCloseRequest(); return true;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int w = e.window.data1 / scale_, h = e.window.data2 / scale_;
                    if (w != s_host->screenWidth() || h != s_host->screenHeight())
                        s_host->inputScreenResize(w, h);
                    s_host->markScreenDirty(
                        RECT{0, 0, s_host->screenWidth(), s_host->screenHeight()});
                    return true;
                }
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    s_host->markScreenDirty(
                        RECT{0, 0, s_host->screenWidth(), s_host->screenHeight()});
                    return true;
                }
                return false;
            case SDL_MOUSEMOTION:
                s_host->inputMouseMove(e.motion.x / scale_, e.motion.y / scale_);
                return true;
            case SDL_MOUSEWHEEL: {
                int n = e.wheel.y;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) n = -n;
                if (n == 0) return false;
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                s_host->inputMouseWheel(n, x / scale_, y / scale_);
                return true;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                MouseButton b = e.button.button == SDL_BUTTON_RIGHT    ? MouseButton::Right
                                : e.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                                       : MouseButton::Left;
                s_host->inputMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, e.button.x / scale_,
                                         e.button.y / scale_);
                return true;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                SDL_Keycode k = e.key.keysym.sym;
                bool mod = (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
                heldMods_ = e.key.keysym.mod;
                if (e.type == SDL_KEYDOWN) lastSym_ = k;
                UINT vk = 0;
                if (!(e.key.keysym.mod & KMOD_NUM)) vk = KeypadNavigationKey(k);
                bool navigation = vk != 0;
                if (!vk) vk = VirtualKey(k);
                bool byPosition = false;
                if (!vk && (vk = VirtualKeyFromScancode(e.key.keysym.scancode))) byPosition = true;
                if (!vk) return false;
                bool down = e.type == SDL_KEYDOWN;
                bool printable = !navigation && ((k >= 32 && k < 127) || byPosition ||
                                                 (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE));
                // Typed characters arrive as text input, in the keyboard's own layout.
                if (printable && !mod)
                    s_host->inputKeyHostChars(vk, down);
                else
                    s_host->inputKey(vk, down);
                return true;
            }
            case SDL_TEXTINPUT: {
                // With Ctrl or Alt held the key is a command (an accelerator, a menu or dialog
                // mnemonic) and its character comes from the key itself, so the host's text for it
                // would arrive a second time as typed text. The right Alt key is AltGr on many
                // layouts: what it types differently from the key's own character stays typed.
                if (heldMods_ & (KMOD_CTRL | KMOD_LALT)) return false;
                if (heldMods_ & KMOD_RALT) {
                    const char *t = e.text.text;
                    if (t[0] && !t[1] && lastSym_ < 128 &&
                        tolower((unsigned char)t[0]) == tolower((int)lastSym_))
                        return false;
                }
                std::string ansi = s_host->utf8ToAnsi(e.text.text);
                for (char c : ansi) s_host->inputChar((BYTE)c);
                return true;
            }
            case SDL_DROPBEGIN: drops_.clear(); return false;
            case SDL_DROPFILE:
                if (e.drop.file) {
                    drops_.push_back(e.drop.file);
                    SDL_free(e.drop.file);
                }
                return false;
            case SDL_DROPCOMPLETE: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                if (!drops_.empty()) s_host->inputDropFiles(drops_, x / scale_, y / scale_);
                drops_.clear();
                return true;
            }
        }
        return false;
    }

    SDL_Window *win_ = nullptr;
    SDL_Cursor *cursor_ = nullptr;
    int surfW_ = 0, surfH_ = 0;  // size of the window surface last drawn into
    int scale_ = 1;              // host pixels per screen pixel, each way
    bool shown_ = false;
    Uint16 heldMods_ = 0;      // modifiers of the latest key event, in event order
    SDL_Keycode lastSym_ = 0;  // the latest key pressed
    std::vector<std::string> drops_;
};

}  // namespace

}  // namespace plat

extern "C" __attribute__((visibility("default"))) plat::Backend *quen_sdl_create_backend(
    const plat::SdlHostCalls *calls, int w, int h, int scale, bool desktopSized) {
    if (!calls || calls->version != plat::kSdlModuleVersion) {
        fprintf(stderr, "quen: the display module does not match this program\n");
        return nullptr;
    }
    plat::s_host = calls;
    auto b = std::make_unique<plat::SdlBackend>();
    if (!b->start(w, h, scale, desktopSized)) return nullptr;
    return b.release();
}
