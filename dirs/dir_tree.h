// A directory window's tree memory: fixed nodes reached by index (so links survive growth),
// freed nodes reused through a free list, children chained in name order. Node 0 is the root.
#pragma once

#include <cstdint>
#include <vector>

#include "windows.h"

constexpr int kTreePathSize = 234;
// Node indices are 16-bit; the read stops with a warning when the tree would pass this.
constexpr int kMaxTreeNodes = 65534;
// The limit AllocNode keeps to: kMaxTreeNodes, lowered by tests to reach it with a small tree.
extern int g_treeNodeLimit;
constexpr int kNoNode = -1;

struct TreeNode {
    char path[kTreePathSize];  // lower case; hidden and system directories in capitals
    INT16 hasSubdirs;          // no files but at least one subdirectory
    WORD listPos;              // the node's line in the tree list while shown
    WORD indent;               // x of the picture: 5 for the root, 20 more per level
    WORD parent;               // 0 for the root and its children
    WORD firstChild;           // 0 when none has been read
    WORD nextSibling;          // 0 for the last
    WORD self;
    INT16 hasFiles;  // at least one file of any attribute
    INT16 isLink;    // a link to a directory: a leaf, never read into
    INT16 used;
};

struct DirTree {
    std::vector<TreeNode> nodes;
    std::vector<WORD> freeList;
    WORD nextFresh = 0;
    BOOL incomplete = FALSE;  // a read stopped at the node limit: Sum and Delete Deep refuse
    // The files of every folder read since the tree was made new, their bytes, and whether
    // one had a path too long to name: a deep read's totals, which Sum shows. The bytes are
    // summed only with countBytes; without it the files' status is never read.
    BOOL countBytes = FALSE;
    uint64_t fileCount = 0;
    int64_t fileBytes = 0;
    BOOL longFilePath = FALSE;
    BOOL Empty() const { return nodes.empty() || !nodes[0].used; }
};

// The window that the tree belongs to is current (dir_state.h) for the calls below that take
// no tree: they work on g_dir.data->tree and its tree list.

// Index of the node with the path (case-insensitive), walking in display order; kNoNode.
int FindNode(const DirTree &tree, LPCSTR path);
// The next node in display order, adjusting *indent by 20 per level; kNoNode after the last
// or, with within set, when the walk would leave top's subtree.
int NextNode(const DirTree &tree, int node, int *indent, BOOL within, int top);

enum TreeReadMode {
    TREE_NEW = 0,           // a fresh tree rooted at the path
    TREE_RESET = 1,         // the tree emptied, the path as its root
    TREE_EXPAND = 2,        // the node of the path read again (its list lines deleted)
    TREE_EXPAND_QUIET = 3,  // the same without touching the list
};
// Reads the directories below path (and, deep, below them all) into tree. With an expand
// mode the node of the path is read again. Returns 1 when a subdirectory was found.
int ReadTree(DirTree &tree, LPCSTR path, int mode, BOOL deep, HWND treeList);
// The has-files and has-subdirectories flags of a directory.
void ProbeDirectory(LPCSTR path, INT16 *hasFiles, INT16 *hasSubdirs);
// Frees the node's subtree (and the node, unlinked, with dropNode). With treeList their lines
// go. Returns the former first child, or kNoNode.
int DropChildren(DirTree &tree, int node, HWND treeList, BOOL dropNode);

// Adds every node in display order to the empty tree list and selects the line of selectPath.
void FillTreeList(DirTree &tree, HWND treeList, LPCSTR selectPath);
// Inserts the lines of node's subtree after the node's line and scrolls them into view.
void ShowChildren(DirTree &tree, HWND treeList, int node);
// Expands the tree down to dir (a full path on the tree's drive) and selects it.
void ShowPath(DirTree &tree, HWND treeList, LPCSTR dir);
// The path of the node on the selected line into out; FALSE when none is selected.
BOOL SelectedPath(const DirTree &tree, HWND treeList, LPSTR out, int size);
// Drops a directory that vanished from every window's tree and selects its parent there.
void DropGoneDirectory(LPCSTR path);
