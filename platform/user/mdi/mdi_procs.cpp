// The default procedures of an MDI frame and of its children, the MDI system keys and the
// arrangement of icons, plus the "More Windows..." list shown when the Window menu is full.
#include <algorithm>

#include "platform/user/mdi/mdi_client.h"
#include "platform/user/menu_hooks.h"

using namespace plat::mdi;

namespace {

// Gives 0 for a window that is not a registered MDI client, which sends DefFrameProc down its
// plain path.
HWND FrameClient(HWND frame, HWND client) { return FindClient(client) ? client : 0; }

}  // namespace

LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam) {
    Client *c = FrameClient(frame, client) ? FindClient(client) : nullptr;
    // A frame whose client is not there, as before the client is created, behaves like an ordinary
    // window.
    if (!c) {
        return DefWindowProc(frame, msg, wParam, lParam);
    }
    switch (msg) {
        case WM_COMMAND: {
            UINT id = (UINT)wParam;
            int n = (int)c->children.size();
            // With firstId 100 and 12 children, ids 100 to 108 pick children 0 to 8 and id 109
            // opens the full list. Ids beyond the present children fall through to the default
            // handling.
            if (id >= c->firstId && id < c->firstId + (UINT)std::min(n, kMenuChildren)) {
                HWND child = c->children[id - c->firstId];
                if (IsIconic(child)) {
                    Restore(*c, child);
                } else {
                    Activate(*c, child);
                }
                return 0;
            }
            if (id == c->firstId + kMenuChildren && n > kMenuChildren) {
                MoreWindowsDialog(*c);
                return 0;
            }
            // The system menu items of a maximised child shown in the frame's bar.
            if (id >= 0xF000 && c->maximized && c->active) {
                // wParam goes on unchanged, so the child's own procedure sees the command as if
                // its own system menu had sent it.
                SendMessage(c->active, WM_SYSCOMMAND, wParam, lParam);
                return 0;
            }
            break;
        }
        case WM_SIZE:
            // lParam holds the new width and height of the frame's client area, which the MDI
            // client fills. A minimised frame has no useful size, so the client keeps its old one.
            if (wParam != SIZE_MINIMIZED) {
                MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            }
            break;
        // The frame does not keep the focus itself; it hands it to the client window.
        case WM_SETFOCUS: SetFocus(client); return 0;
        case WM_NCACTIVATE: {
            // The frame's caption is handled first and its result returned; the active child is
            // then told the same state, so both captions change together.
            LRESULT r = DefWindowProc(frame, msg, wParam, lParam);
            if (c->active && IsWindow(c->active)) {
                SendMessage(c->active, WM_NCACTIVATE, wParam, 0);
            }
            return r;
        }
        case WM_SYSCOMMAND:
            // Alt+- in the frame reaches the maximised or active child's system menu.
            if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == '-' && c->active) {
                SendMessage(c->active, WM_SYSCOMMAND, wParam, lParam);
                return 0;
            }
            break;
    }
    return DefWindowProc(frame, msg, wParam, lParam);
}

// Window operations go to the shared client functions instead of DefWindowProc, so the client's
// record of active and maximised children stays in step with the windows. A child without a client
// gets the plain default.
LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam) {
    Client *c = ClientOfChild(child);
    if (!c) {
        return DefWindowProc(child, msg, wParam, lParam);
    }
    switch (msg) {
        // Closing goes through the client rather than DefWindowProc, which would destroy the
        // window directly.
        case WM_CLOSE: SendMessage(c->hwnd, WM_MDIDESTROY, child, 0); return 0;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_NEXTWINDOW: Next(*c, child, false); return 0;
                case SC_PREVWINDOW: Next(*c, child, true); return 0;
                // Sent to the child's own window procedure, not handled here, so the application
                // can ask about saving or refuse before WM_CLOSE reaches the case above.
                case SC_CLOSE: SendMessage(child, WM_CLOSE, 0, 0); return 0;
                case SC_MINIMIZE: Minimize(*c, child); return 0;
                case SC_MAXIMIZE: Maximize(*c, child); return 0;
                case SC_RESTORE: Restore(*c, child); return 0;
                case SC_KEYMENU:
                    if (lParam == '-') {
                        Activate(*c, child);
                        plat::menus::TrackSystemMenu(child, POINT{0, 0});
                        return 0;
                    }
                    // Other Alt keys open the frame's menu.
                    return SendMessage(c->frame, WM_SYSCOMMAND, wParam, lParam);
                // Activates first, then breaks out so that DefWindowProc still handles the menu
                // request.
                case SC_MOUSEMENU: Activate(*c, child); break;
            }
            break;
        case WM_CHILDACTIVATE: Activate(*c, child); return 0;
        case WM_MOUSEACTIVATE: Activate(*c, child); return MA_ACTIVATE;
        // These also go on to DefWindowProc, because moving, sizing and the caption boxes start
        // from there.
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN: Activate(*c, child); break;
        case WM_SETFOCUS:
            // Focus coming back to the child that is already active does not run Activate again.
            if (c->active != child) {
                Activate(*c, child);
            }
            break;
        case WM_GETMINMAXINFO: {
            // The defaults are filled in first and then overwritten; the other way round they
            // would replace the MDI values. The tracking limit is set too, so the user cannot drag
            // the child beyond its maximised size.
            LRESULT r = DefWindowProc(child, msg, wParam, lParam);
            MINMAXINFO *mmi = (MINMAXINFO *)lParam;
            if (mmi) {
                RECT m = MaximizedRect(*c, child);
                mmi->ptMaxPosition = POINT{m.left, m.top};
                mmi->ptMaxSize = POINT{m.right - m.left, m.bottom - m.top};
                mmi->ptMaxTrackSize = mmi->ptMaxSize;
            }
            return r;
        }
        case WM_SETTEXT: {
            // The text must be stored before the Window menu and the frame title are rebuilt from
            // it. The client is looked up again after the call instead of relying on the earlier
            // pointer.
            LRESULT r = DefWindowProc(child, msg, wParam, lParam);
            if ((c = ClientOfChild(child)) != nullptr) {
                UpdateWindowMenu(*c);
                if (c->mergedChild == child) {
                    UpdateFrameTitle(*c);
                }
            }
            return r;
        }
        case WM_MENUCHAR:
            // Alt+letter inside a child goes on to the frame's bar.
            return SendMessage(c->frame, msg, wParam, lParam);
    }
    return DefWindowProc(child, msg, wParam, lParam);
}

// Meant for the message loop, before TranslateMessage: TRUE says the key has been turned into a
// system command for the active child and the message needs no further handling.
BOOL TranslateMDISysAccel(HWND client, MSG *msg) {
    Client *c = FindClient(client);
    if (!c || !msg || !c->active || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
        return FALSE;
    }
    // A negative result means the key was down when this message was taken from the queue.
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool alt = GetKeyState(VK_MENU) < 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    UINT vk = (UINT)msg->wParam;
    UINT cmd = 0;
    LPARAM arg = 0;
    // Alt must be up, since AltGr shows up as Ctrl and Alt together and would otherwise trigger
    // these commands.
    if (ctrl && !alt && vk == VK_F4) {
        cmd = SC_CLOSE;
    } else if (ctrl && !alt && (vk == VK_F6 || vk == VK_TAB)) {
        cmd = shift ? SC_PREVWINDOW : SC_NEXTWINDOW;
    } else if (alt && !ctrl && (vk == VK_SUBTRACT || vk == 0xBD)) {
        cmd = SC_KEYMENU;
        arg = '-';
    }
    if (!cmd) {
        return FALSE;
    }
    SendMessage(c->active, WM_SYSCOMMAND, cmd, arg);
    return TRUE;
}

void ArrangeIconicWindows(HWND parent) { ArrangeIcons(parent); }
