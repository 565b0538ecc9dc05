// Dropped files: the table of drops and the functions that read them.
#include <cstring>
#include <map>

#include "platform/user/drop_store.h"
#include "platform/user/wm.h"

namespace plat {

namespace {
// Keeps the paths and the drop point of each drop in a table keyed by its HDROP. MakeDrop adds an
// entry, DragQueryFile and GetDropPoint read it, and DragFinish erases it, after which the handle
// reads as an empty drop. GetDrop returns a pointer into the table, so it is valid only until that
// drop is freed.
struct Drop {
    std::vector<std::string> paths;
    POINT pt;
};
std::map<HDROP, Drop> s_drops;
HDROP s_nextDrop = 0x4000;
}  // namespace

HDROP MakeDrop(std::vector<std::string> dosPaths, POINT pt) {
    HDROP h = 0;
    // Tries each of the 16384 handles from 0x4000 to 0x7FFF at most once, wrapping at the end, so
    // 0 is returned only when all are in use.
    for (int i = 0; i < 0x4000 && !h; ++i) {
        HDROP c = s_nextDrop;
        s_nextDrop = (HDROP)(s_nextDrop >= 0x7FFF ? 0x4000 : s_nextDrop + 1);
        if (!s_drops.count(c)) h = c;
    }
    if (!h) return 0;
    s_drops[h] = Drop{std::move(dosPaths), pt};
    return h;
}

const std::vector<std::string> *GetDrop(HDROP drop) {
    auto it = s_drops.find(drop);
    return it == s_drops.end() ? nullptr : &it->second.paths;
}

POINT GetDropPoint(HDROP drop) {
    auto it = s_drops.find(drop);
    return it == s_drops.end() ? POINT{0, 0} : it->second.pt;
}

void FreeDrop(HDROP drop) { s_drops.erase(drop); }

}  // namespace plat

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    plat::Window *w = plat::FromHandle(hwnd);
    if (!w) return;
    if (accept)
        w->exStyle |= WS_EX_ACCEPTFILES;
    else
        w->exStyle &= ~WS_EX_ACCEPTFILES;
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR out, UINT size) {
    const std::vector<std::string> *p = plat::GetDrop(drop);
    if (!p) return 0;
    if (index == 0xFFFF || index == 0xFFFFFFFFu) return (UINT)p->size();
    if (index >= p->size()) return 0;
    const std::string &s = (*p)[index];
    if (!out || size == 0) return (UINT)s.size();
    // Leaves room for the terminator: a 12-character path with size 8 is cut to 7 characters, and
    // 7 is returned.
    UINT n = (UINT)std::min<size_t>(s.size(), size - 1);
    memcpy(out, s.data(), n);
    out[n] = 0;
    return n;
}

void DragFinish(HDROP drop) { plat::FreeDrop(drop); }
