// The state of an "mdiclient" window and the operations the client, DefFrameProc and
// DefMDIChildProc share.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/user/mdi/mdi_geometry.h"
#include "windows.h"

namespace plat::mdi {

// The Window menu lists at most this many children; "More Windows..." lists them all.
constexpr int kMenuChildren = 9;

struct Client {
    HWND hwnd = 0;
    HWND frame = 0;
    HMENU windowMenu = 0;
    UINT firstId = 0;
    std::vector<HWND> children;  // creation order; child i has id firstId + i
    std::vector<HWND> recent;    // activation order, most recent last
    HWND active = 0;
    bool maximized = false;       // the active child is maximised
    HWND mergedChild = 0;         // whose system menu sits in the frame's bar
    std::string frameTitle;       // the frame's caption before a child was maximised
    std::map<HWND, RECT> normal;  // each child's restored rectangle (client coordinates)
    bool separatorAdded = false;
    int defaultCount = 0;  // default positions handed out
    POINT scroll{0, 0};    // how far the children have been scrolled
};

Client *FindClient(HWND client);
// The client a child belongs to.
Client *ClientOfChild(HWND child);

void Activate(Client &c, HWND child);
void Maximize(Client &c, HWND child);
void Restore(Client &c, HWND child);
void Minimize(Client &c, HWND child);
void Destroy(Client &c, HWND child);
void Next(Client &c, HWND from, bool previous);
void Tile(Client &c, UINT how);
void Cascade(Client &c, UINT how);
void ArrangeIcons(HWND parent);
void UpdateWindowMenu(Client &c);
void UpdateFrameTitle(Client &c);
void UpdateScrollBars(Client &c);
RECT MaximizedRect(Client &c, HWND child);
// Lists every child in a small dialog and activates the one chosen.
void MoreWindowsDialog(Client &c);

}  // namespace plat::mdi
