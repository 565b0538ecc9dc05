// LoadBitmap, LoadIcon and LoadCursor: images from the program's compiled resources, and the
// system cursors and icons. A resource loaded twice gives the same handle, as shared resources
// did; DestroyIcon/DestroyCursor then forget it.
#include <map>
#include <string>

#include "platform/gdi/images.h"
#include "platform/rc/resources.h"

namespace {

std::string KeyOf(int kind, LPCSTR name) {
    if (IS_INTRESOURCE(name)) return std::to_string(kind) + "#" + std::to_string(uintptr_t(name));
    std::string s = std::to_string(kind) + ":";
    for (const char *p = name; *p; ++p) s += char(toupper(static_cast<unsigned char>(*p)));
    return s;
}

std::map<std::string, WORD> &Loaded() {
    static std::map<std::string, WORD> m;
    return m;
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name) {
    if (!name) return 0;
    // Each call makes a new bitmap: programs delete the ones they load.
    const std::vector<unsigned char> *bytes = rc::FindFile(rc::FileKind::Bitmap, name);
    return bytes ? plat::CreateBitmapFromBmp(*bytes) : 0;
}

namespace {
WORD LoadShared(int kind, HINSTANCE inst, LPCSTR name, bool cursor) {
    std::string key = KeyOf(kind, name);
    auto it = Loaded().find(key);
    if (it != Loaded().end() && plat::IsIconHandle(it->second)) return it->second;
    const std::vector<unsigned char> *bytes =
        rc::FindFile(cursor ? rc::FileKind::Cursor : rc::FileKind::Icon, name);
    WORD h = bytes ? plat::CreateIconFromFile(*bytes, cursor) : 0;
    if (!h) return cursor ? plat::SystemCursor(name) : plat::SystemIcon(name);
    Loaded()[key] = h;
    return h;
}
}  // namespace

HICON LoadIcon(HINSTANCE inst, LPCSTR name) {
    if (!name) return 0;
    if (inst == 0) return plat::SystemIcon(name);
    return LoadShared(1, inst, name, false);
}

HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name) {
    if (!name) return 0;
    if (inst == 0) return plat::SystemCursor(name);
    return LoadShared(2, inst, name, true);
}
