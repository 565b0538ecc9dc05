// The directory walker of the file search: a pre-order, depth-first walk over subdirectories
// in the order DOS returns them, one find buffer per level.
#include <cstring>
#include <memory>
#include <new>

#include "filesearch/file_search_engine.h"

namespace {

struct WalkNode {
    std::unique_ptr<WalkNode> up;
    find_t find{};
    BOOL running = FALSE;
    size_t pathLength = 0;  // the length of the walker's path at this level
};

std::unique_ptr<WalkNode> s_top;
char s_path[PATH_SIZE] = "";

bool IsDots(const char *n) { return !strcmp(n, ".") || !strcmp(n, ".."); }

void PopLevel() {
    if (!s_top) return;
    if (s_top->running) dos_find_close(&s_top->find);
    std::unique_ptr<WalkNode> up = std::move(s_top->up);
    s_top = std::move(up);
    if (s_top) s_path[s_top->pathLength] = 0;
}

// A new level for the directory in s_path; FALSE when memory ran out.
bool PushLevel() {
    WalkNode *node = new (std::nothrow) WalkNode;
    if (!node) return false;
    node->up = std::move(s_top);
    node->pathLength = strlen(s_path);
    s_top.reset(node);
    return true;
}

// The next subdirectory of the top level that may be entered; false when it has no more.
bool NextChild(char *name) {
    WalkNode &n = *s_top;
    unsigned err;
    if (!n.running) {
        char spec[PATH_SIZE + 4];
        wsprintf(spec, "%s*.*", s_path);
        // Lazy: only directories are kept, and the listing's own types tell them from files
        // without a status read of each file.
        err =
            _dos_findfirst(spec, _A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_SUBDIR | _A_LAZY, &n.find);
        n.running = err == 0;
        // The path itself unreadable: passed over and counted.
        if (err && err != DOSERR_NO_MORE_FILES && err != DOSERR_FILE_NOT_FOUND)
            ++g_fileSearch.foldersPassedOver;
    } else {
        err = _dos_findnext(&n.find);
    }
    for (; !err; err = _dos_findnext(&n.find)) {
        if (!(n.find.attrib & _A_SUBDIR) || IsDots(n.find.name)) continue;
        if (dos_find_is_link(&n.find)) continue;  // listed, never entered
        size_t len = strlen(s_path) + strlen(n.find.name) + 1;
        if (len >= PATH_SIZE) {
            ++g_fileSearch.foldersPassedOver;  // a cut path would name another folder
            continue;
        }
        char child[PATH_SIZE];
        wsprintf(child, "%s%s", s_path, n.find.name);
        if (dos_is_system_tree(child)) continue;
        strcpy(name, n.find.name);
        return true;
    }
    n.running = FALSE;
    return false;
}

}  // namespace

void EndDirectoryWalk() {
    while (s_top) PopLevel();
    s_path[0] = 0;
}

int WalkNextDirectory(LPSTR path, int start) {
    if (start) {
        EndDirectoryWalk();
        lstrcpyn(s_path, path, sizeof s_path);
        size_t n = strlen(s_path);
        if (n && s_path[n - 1] != '\\' && n + 1 < sizeof s_path) strcpy(s_path + n, "\\");
        if (!PushLevel()) return 2;
    }
    while (s_top) {
        char name[16];
        if (NextChild(name)) {
            strcat(s_path, name);
            strcat(s_path, "\\");
            if (!PushLevel()) {
                EndDirectoryWalk();
                return 2;
            }
            lstrcpyn(path, s_path, PATH_SIZE);
            return 1;
        }
        PopLevel();
    }
    return 0;
}
