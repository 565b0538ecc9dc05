// The tree memory: reading directories into nodes, display order, the tree list's lines.
#include "dirs/dir_tree.h"

#include <algorithm>
#include <cstring>

#include "app/app_state.h"
#include "dirs/dir_read.h"
#include "dirs/dirs.h"
#include "dirs/drives.h"

// Builds and edits a tree of directory nodes held in one growing array and mirrors it in a list
// box. ReadTree drops what a node had, reads its subdirectories through ReadChildren and
// renumbers; FillTreeList and ShowChildren then turn the walk of NextNode into list lines whose
// item data is the node index. Index 0 is the root, so 0 in a child or sibling link can mean none.
// Line numbers and indents hold just until the chains change, which is why ReadTree and
// DropChildren renumber after relinking. ShowPath repeats the read along a path, level by level.
int g_treeNodeLimit = kMaxTreeNodes;

namespace {

constexpr unsigned kFileAttrs = _A_RDONLY | _A_HIDDEN | _A_SYSTEM;
// Finds that only need the directories and whether files are there: no file's status is read.
constexpr unsigned kLazyFileAttrs = kFileAttrs | _A_LAZY;
constexpr int kPollEvery = 32;

void LowerAZ(char *s) {
    for (; *s; ++s)
        if (*s >= 'A' && *s <= 'Z') *s = (char)(*s - 'A' + 'a');
}
void UpperAZ(char *s) {
    for (; *s; ++s)
        if (*s >= 'a' && *s <= 'z') *s = (char)(*s - 'a' + 'A');
}
bool IsDots(const char *n) { return !strcmp(n, ".") || !strcmp(n, ".."); }

// The separator between path and a name in it: none after a root's backslash.
const char *SeparatorAfter(LPCSTR path, size_t n) { return n && path[n - 1] == '\\' ? "" : "\\"; }

// Whether path + "\" + name fits a path.
bool ChildFits(LPCSTR path, LPCSTR name) {
    size_t n = strlen(path);
    // The 1 is for the ending null: "c:\dos" and "bin" need 6 + 1 + 3 + 1 = 11 bytes, "c:\" and
    // "dos" need 3 + 0 + 3 + 1 = 7.
    return n + strlen(SeparatorAfter(path, n)) + strlen(name) + 1 <= PATH_SIZE;
}

// path + "\" + tail (no backslash doubled after a root); FALSE when it would not fit a path.
BOOL ChildPath(LPSTR out, LPCSTR path, LPCSTR name) {
    if (!ChildFits(path, name)) return FALSE;
    wsprintf(out, "%s%s%s", path, SeparatorAfter(path, strlen(path)), name);
    return TRUE;
}

// A free node index, or kNoNode at the tree's limit.
int AllocNode(DirTree &t) {
    int index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        if (t.nextFresh >= g_treeNodeLimit) return kNoNode;
        index = t.nextFresh++;
        // Growth can move the array, so a TreeNode reference or path pointer taken before a call
        // to AllocNode may be dead after it. ReadChildren takes its reference to the new node
        // afterwards for this reason.
        if ((size_t)index >= t.nodes.size()) t.nodes.resize(t.nodes.size() + 16);
    }
    t.nodes[index] = TreeNode{};
    t.nodes[index].self = (WORD)index;
    t.nodes[index].used = 1;
    return index;
}

// Blanking clears used, so SelectedPath and DropChildren turn down a stale index. Slot 0 is
// blanked but kept off the free list, as a child with index 0 would read as no child.
void FreeNode(DirTree &t, int index) {
    t.nodes[index] = TreeNode{};
    if (index) t.freeList.push_back((WORD)index);
}

// Reads the subdirectories of node into a sorted chain and, from the same listing, the node's
// own pictures. With probe each child's pictures are looked up too; a deep read goes without,
// as it reads every child itself. Returns how many were found, -1 when the tree reached its
// limit.
int ReadChildren(DirTree &t, int node, bool probe) {
    // firstChild is overwritten below without freeing an older chain, so the caller has to drop
    // the node's children first.
    if (t.nodes[node].isLink) return 0;
    char spec[PATH_SIZE];
    if (!ChildPath(spec, t.nodes[node].path, "*.*")) return 0;
    find_t f{};
    std::vector<int> kids;
    int seen = 0, result = 0;
    bool files = false, subdirs = false;
    char path[PATH_SIZE];
    const unsigned attrs = (t.countBytes ? kFileAttrs : kLazyFileAttrs) | _A_SUBDIR;
    for (unsigned e = _dos_findfirst(spec, attrs, &f); !e; e = _dos_findnext(&f)) {
        if (++seen % kPollEvery == 0 && g_dirHooks.pollAbort) g_dirHooks.pollAbort(GetFocus());
        if (!(f.attrib & _A_SUBDIR)) {
            files = true;
            ++t.fileCount;
            if (t.countBytes) t.fileBytes += dos_find_size64(&f);
            if (!ChildFits(t.nodes[node].path, f.name)) t.longFilePath = TRUE;
            continue;
        }
        if (IsDots(f.name)) continue;
        subdirs = true;
        char name[16];
        strcpy(name, f.name);
        if (f.attrib & (_A_HIDDEN | _A_SYSTEM))
            UpperAZ(name);
        else
            LowerAZ(name);
        // A path too long for the program is left out rather than cut to another name.
        if (!ChildPath(path, t.nodes[node].path, name)) continue;
        BOOL link = dos_find_is_link(&f);
        int child = AllocNode(t);
        if (child == kNoNode) {
            // The search is left before its end, so it is closed here. The children found so far
            // are still chained below, while the node's own flags keep their old values because
            // the listing was cut short.
            dos_find_close(&f);
            result = -1;
            break;
        }
        TreeNode &c = t.nodes[child];
        strcpy(c.path, path);
        c.parent = (WORD)node;
        c.isLink = link ? 1 : 0;
        c.indent = (WORD)(t.nodes[node].indent + 20);
        if (!link && probe) ProbeDirectory(path, &c.hasFiles, &c.hasSubdirs);
        kids.push_back(child);
    }
    if (result == 0) {
        t.nodes[node].hasFiles = files ? 1 : 0;
        // Files win: a folder with two files and three subdirectories gets hasFiles 1 and
        // hasSubdirs 0, the same answer ProbeDirectory gives.
        t.nodes[node].hasSubdirs = !files && subdirs ? 1 : 0;
    }
    std::sort(kids.begin(), kids.end(),
              [&](int a, int b) { return lstrcmpi(t.nodes[a].path, t.nodes[b].path) < 0; });
    t.nodes[node].firstChild = kids.empty() ? 0 : (WORD)kids[0];
    for (size_t i = 0; i < kids.size(); ++i)
        t.nodes[kids[i]].nextSibling = i + 1 < kids.size() ? (WORD)kids[i + 1] : 0;
    return result < 0 ? -1 : (int)kids.size();
}

void WarnTreeFull() {
    MessageBox(GetFocus(), "Not Enough Memory for tree!", nullptr, MB_ICONEXCLAMATION);
}

// The nodes of node's subtree in display order, node excluded.
std::vector<int> Subtree(const DirTree &t, int node) {
    // Collected in full before the caller changes anything, since freeing a node wipes the links
    // the walk follows.
    std::vector<int> out;
    int indent = 0;
    for (int n = NextNode(t, node, &indent, TRUE, node); n != kNoNode;
         n = NextNode(t, n, &indent, TRUE, node))
        out.push_back(n);
    return out;
}

void Renumber(DirTree &t) {
    if (t.Empty()) return;
    int indent = 5, line = 0;
    for (int n = 0; n != kNoNode; n = NextNode(t, n, &indent, FALSE, 0)) {
        t.nodes[n].listPos = (WORD)line++;
        t.nodes[n].indent = (WORD)indent;
    }
}

}  // namespace

void ProbeDirectory(LPCSTR path, INT16 *hasFiles, INT16 *hasSubdirs) {
    *hasFiles = 0;
    *hasSubdirs = 0;
    char spec[PATH_SIZE];
    if (!ChildPath(spec, path, "*.*")) return;
    find_t f{};
    // Without _A_SUBDIR the find returns files alone, so one hit settles the matter. The second
    // find runs just for folders without files and must step over "." and "..", which are
    // directories too.
    if (!_dos_findfirst(spec, kLazyFileAttrs, &f)) {
        *hasFiles = 1;
        dos_find_close(&f);
        return;
    }
    for (unsigned e = _dos_findfirst(spec, kLazyFileAttrs | _A_SUBDIR, &f); !e;
         e = _dos_findnext(&f)) {
        if ((f.attrib & _A_SUBDIR) && !IsDots(f.name)) {
            *hasSubdirs = 1;
            dos_find_close(&f);
            return;
        }
    }
}

int FindNode(const DirTree &t, LPCSTR path) {
    if (t.Empty() || !path) return kNoNode;
    int indent = 0;
    for (int n = 0; n != kNoNode; n = NextNode(t, n, &indent, FALSE, 0))
        if (!lstrcmpi(t.nodes[n].path, path)) return n;
    return kNoNode;
}

// Walks without a stack: down to the first child, else across to the sibling, else up until an
// ancestor has one. From a childless node at indent 45 that is last in its chain, one step up
// makes it 25 and the parent's sibling comes back. The test for top precedes the sibling test, so
// top's own siblings are not entered.
int NextNode(const DirTree &t, int node, int *indent, BOOL within, int top) {
    if (node < 0 || (size_t)node >= t.nodes.size()) return kNoNode;
    const TreeNode &n = t.nodes[node];
    if (n.firstChild) {
        *indent += 20;
        return n.firstChild;
    }
    for (int cur = node;;) {
        if (within && cur == top) return kNoNode;
        if (t.nodes[cur].nextSibling) return t.nodes[cur].nextSibling;
        if (cur == 0) return kNoNode;
        cur = t.nodes[cur].parent;
        *indent -= 20;
    }
}

int ReadTree(DirTree &t, LPCSTR path, int mode, BOOL deep, HWND treeList) {
    int node = 0;
    // In this branch path must not point into the tree's own nodes, which are cleared before it is
    // copied. The expand branch uses path just for the search, so ShowPath may pass a node's own
    // path there.
    if (mode == TREE_NEW || mode == TREE_RESET || t.Empty()) {
        t.nodes.clear();
        t.freeList.clear();
        t.nextFresh = 0;
        t.incomplete = FALSE;
        t.fileCount = 0;
        t.fileBytes = 0;
        t.longFilePath = FALSE;
        AllocNode(t);
        lstrcpyn(t.nodes[0].path, path, kTreePathSize);
        LowerAZ(t.nodes[0].path);
        t.nodes[0].indent = 5;
        ProbeDirectory(t.nodes[0].path, &t.nodes[0].hasFiles, &t.nodes[0].hasSubdirs);
    } else {
        node = FindNode(t, path);
        // A path the tree does not hold falls back to the root, so everything below the root is
        // dropped and one level is read again, or all levels with deep.
        if (node == kNoNode) node = 0;
        DropChildren(t, node, mode == TREE_EXPAND ? treeList : 0, FALSE);
    }
    ReadCursor(t.nodes[node].path[0]);
    bool full = ReadChildren(t, node, !deep) < 0;
    if (deep) {
        int indent = 0;
        int n = NextNode(t, node, &indent, TRUE, node);
        // The walk runs over nodes this loop itself adds: what one ReadChildren finds is what the
        // next steps read. When a read hits the limit, n stays on that node for the probing loop.
        for (; n != kNoNode && !full; n = full ? n : NextNode(t, n, &indent, TRUE, node))
            full = ReadChildren(t, n, false) < 0;
        // A read that stopped at the limit left the nodes from n on unread: their pictures
        // come from a probe.
        for (; n != kNoNode; n = NextNode(t, n, &indent, TRUE, node))
            if (!t.nodes[n].isLink)
                ProbeDirectory(t.nodes[n].path, &t.nodes[n].hasFiles, &t.nodes[n].hasSubdirs);
    }
    if (full) {
        t.incomplete = TRUE;
        WarnTreeFull();
    }
    Renumber(t);
    RestoreCursor();
    return t.nodes[node].firstChild ? 1 : 0;
}

int DropChildren(DirTree &t, int node, HWND treeList, BOOL dropNode) {
    if (node < 0 || (size_t)node >= t.nodes.size() || !t.nodes[node].used) return kNoNode;
    int former = t.nodes[node].firstChild ? t.nodes[node].firstChild : kNoNode;
    std::vector<int> gone = Subtree(t, node);
    if (dropNode && node != 0) {
        gone.insert(gone.begin(), node);
        WORD parent = t.nodes[node].parent;
        // Finds the link that leads to node, either the parent's firstChild or a sibling's
        // nextSibling, and bypasses it. This has to come before FreeNode, which clears node's own
        // nextSibling.
        WORD *link = &t.nodes[parent].firstChild;
        while (*link && *link != node) link = &t.nodes[*link].nextSibling;
        if (*link == node) *link = t.nodes[node].nextSibling;
    }
    if (treeList) {
        // Lines go from the bottom up, so the positions still hold while deleting.
        std::vector<int> lines;
        for (int g : gone) lines.push_back(t.nodes[g].listPos);
        std::sort(lines.rbegin(), lines.rend());
        for (int l : lines) SendMessage(treeList, LB_DELETESTRING, (WPARAM)l, 0);
    }
    t.nodes[node].firstChild = 0;
    for (int g : gone) FreeNode(t, g);
    Renumber(t);
    return former;
}

void FillTreeList(DirTree &t, HWND treeList, LPCSTR selectPath) {
    if (!treeList || t.Empty()) return;
    Renumber(t);
    int indent = 5, select = 0;
    for (int n = 0; n != kNoNode; n = NextNode(t, n, &indent, FALSE, 0)) {
        SendMessage(treeList, LB_ADDSTRING, 0, (LPARAM)n);
        // The root's line stays selected when selectPath is null or not in the tree.
        if (selectPath && !lstrcmpi(t.nodes[n].path, selectPath)) select = t.nodes[n].listPos;
    }
    SendMessage(treeList, LB_SETCURSEL, (WPARAM)select, 0);
}

void ShowChildren(DirTree &t, HWND treeList, int node) {
    if (!treeList || node < 0) return;
    Renumber(t);
    std::vector<int> kids = Subtree(t, node);
    int line = t.nodes[node].listPos;
    for (size_t i = 0; i < kids.size(); ++i)
        SendMessage(treeList, LB_INSERTSTRING, (WPARAM)(line + 1 + i), (LPARAM)kids[i]);
    RECT r{};
    GetClientRect(treeList, &r);
    int h = (int)SendMessage(treeList, LB_GETITEMHEIGHT, 0, 0);
    int visible = h > 0 ? (r.bottom - r.top) / h : 1;
    int added = (int)kids.size();
    int top = visible >= added + 1 ? std::max(0, line + added - visible + 1) : line;
    if (added) SendMessage(treeList, LB_SETTOPINDEX, (WPARAM)top, 0);
}

void ShowPath(DirTree &t, HWND treeList, LPCSTR dirIn) {
    if (t.Empty()) return;
    char dir[PATH_SIZE];
    lstrcpyn(dir, dirIn, sizeof dir);
    LowerAZ(dir);
    int node = FindNode(t, dir);
    if (node != kNoNode) {
        ReadTree(t, t.nodes[node].path, TREE_EXPAND_QUIET, FALSE, 0);
    } else {
        // Each prefix below the root in turn: a prefix the tree lacks (made after its parent
        // was read) is found by reading the parent again; the root is never replaced.
        size_t rootLen = strlen(t.nodes[0].path);
        if (strncmp(dir, t.nodes[0].path, rootLen) != 0) return;
        for (size_t i = rootLen; i <= strlen(dir); ++i) {
            if (dir[i] != '\\' && dir[i] != 0) continue;
            char prefix[PATH_SIZE];
            lstrcpyn(prefix, dir, (int)i + 1);
            int n = FindNode(t, prefix);
            if (n == kNoNode) {
                char parent[PATH_SIZE];
                lstrcpyn(parent, prefix, sizeof parent);
                char *cut = strrchr(parent, '\\');
                if (!cut) break;
                // For "c:\dos" the backslash at 2 lies inside the root "c:\", so it is kept and
                // the parent is "c:\". For "c:\dos\bin" the one at 6 is cut, which leaves
                // "c:\dos".
                cut[cut - parent < (int)rootLen ? 1 : 0] = 0;
                ReadTree(t, parent, TREE_EXPAND_QUIET, FALSE, 0);
                n = FindNode(t, prefix);
                if (n == kNoNode) break;
            }
            if (t.nodes[n].isLink) break;
            if (!ReadTree(t, prefix, TREE_EXPAND_QUIET, FALSE, 0)) break;
            if (!dir[i]) break;
        }
    }
    if (treeList) {
        SendMessage(treeList, LB_RESETCONTENT, 0, 0);
        FillTreeList(t, treeList, dir);
    }
}

BOOL SelectedPath(const DirTree &t, HWND treeList, LPSTR out, int size) {
    LRESULT line = SendMessage(treeList, LB_GETCURSEL, 0, 0);
    if (line < 0) return FALSE;
    LRESULT node = SendMessage(treeList, LB_GETITEMDATA, (WPARAM)line, 0);
    // The item data is the index that FillTreeList or ShowChildren stored, and a line whose node
    // has been freed gives FALSE.
    if (node < 0 || (size_t)node >= t.nodes.size() || !t.nodes[node].used) return FALSE;
    lstrcpyn(out, t.nodes[node].path, size);
    return TRUE;
}
