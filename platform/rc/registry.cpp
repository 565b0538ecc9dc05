// The program's registered resources and the look-ups by name or number.
#include <cctype>
#include <cstdlib>

#include "platform/rc/resources.h"

namespace rc {

namespace {

// Holds the program's one module in a function-local static, which exists from the first call on,
// so registration works even during static initialisation. The look-ups fetch it through
// ProgramModule(), turn the name into a key with ResourceKey() and return a pointer into one of
// its maps, or nullptr when module, name or entry is absent. The module owns what they return, so
// a later RegisterModule() leaves earlier results dangling.
std::unique_ptr<Module> &Slot() {
    static std::unique_ptr<Module> module;
    return module;
}

template <class Map>
const typename Map::mapped_type *Find(const Map &map, LPCSTR name) {
    auto it = map.find(ResourceKey(name));
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

std::string ResourceKey(LPCSTR name) {
    // The number is carried in the pointer itself, so this must come before name is read as text.
    if (IS_INTRESOURCE(name)) return "#" + std::to_string((WORD)(uintptr_t)name);
    if (name[0] == '#') {
        // "#12" and "#0012" name the same resource.
        char *end = nullptr;
        long v = std::strtol(name + 1, &end, 10);
        // Digits must fill the whole rest: "#0012" becomes "#12", while "#12a" falls through and
        // is stored as "#12A".
        if (end != name + 1 && *end == 0) return "#" + std::to_string((WORD)v);
    }
    std::string key = name;
    for (auto &c : key) c = (char)std::toupper((unsigned char)c);
    return key;
}

void RegisterModule(std::unique_ptr<Module> module) { Slot() = std::move(module); }

const Module *ProgramModule() { return Slot().get(); }

const Menu *FindMenu(LPCSTR name) {
    const Module *m = ProgramModule();
    return m && name ? Find(m->menus, name) : nullptr;
}

const std::vector<Accelerator> *FindAccelerators(LPCSTR name) {
    const Module *m = ProgramModule();
    return m && name ? Find(m->accelerators, name) : nullptr;
}

const DialogTemplate *FindDialog(LPCSTR name) {
    const Module *m = ProgramModule();
    return m && name ? Find(m->dialogs, name) : nullptr;
}

const std::vector<unsigned char> *FindFile(FileKind kind, LPCSTR name) {
    const Module *m = ProgramModule();
    if (!m || !name) return nullptr;
    switch (kind) {
        case FileKind::Icon: return Find(m->icons, name);
        case FileKind::Cursor: return Find(m->cursors, name);
        case FileKind::Bitmap: return Find(m->bitmaps, name);
    }
    return nullptr;
}

}  // namespace rc
