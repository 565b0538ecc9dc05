// WinHelp and the help window: a top-level window titled "QUEN Help - TITLE" with Index and
// Back buttons, the topic's text in a read-only edit control and its related topics (the
// links) in a list box below; a double click or Enter on a related topic opens it.
#include "platform/services/help.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/kernel/drive_table.h"

namespace plat::help {

namespace {

// Shows topics of a parsed help document in one window shared by the whole process. WinHelp finds
// the host file, loads it into the single Engine unless it is already there, picks a topic number
// and calls Show, which creates the window when needed and fills its controls. Buttons and links
// come back through HelpProc and end in Show too, so a topic change takes the same path from
// either side. Parse builds the document in two passes, since a link may name a topic that comes
// later. The history holds topic numbers of the loaded document and is cleared when another one is
// loaded or the window is destroyed.
constexpr size_t kMaxFile = 8u << 20;  // a larger help file is read up to here
// Beyond this many steps Show drops the oldest one.
constexpr size_t kMaxHistory = 64;
// Given to the child windows as their ids, and received again as the low word of WM_COMMAND's wp.
constexpr int kIdIndex = 10, kIdBack = 11, kIdText = 12, kIdLinks = 13;
constexpr int kButtonsH = 30, kLinksH = 80;

// The help engine's own topics, for HELP_HELPONHELP.
const char *kUsingHelp =
    "@topic 1 Using Help\n"
    "@index\n"
    "The help window shows one topic of the program's help at a time.\n"
    "\n"
    "Index shows the list of topics. Back returns to the topic shown before.\n"
    "The topics related to this one are listed below the text: choose one\n"
    "with a double click, or select it and press Enter.\n"
    "\n"
    "Close the help window as any other window (Alt+F4). The program closes it\n"
    "when it ends.\n";

// State shared by WinHelp and the window procedure. An empty file with loaded set means the
// built-in document, and current has a meaning only while showing is true.
struct Engine {
    HWND wnd = 0;
    std::string file;  // host path of the loaded document ("" for the built-in one)
    time_t mtime = 0;
    Document doc;
    bool loaded = false;
    DWORD current = 0;
    bool showing = false;
    std::vector<DWORD> history;
};

Engine &E() {
    static Engine e;
    return e;
}

// Reads decimal digits from pos and leaves pos on the first character after them, so the caller
// can check what follows. Without digits, or above 32 bits, it returns false and leaves out
// untouched.
bool ParseNumber(const std::string &s, size_t &pos, DWORD &out) {
    size_t start = pos;
    unsigned long long v = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        v = v * 10 + unsigned(s[pos] - '0');
        // Testing after each digit keeps v far from overflowing its 64 bits: 4294967295 passes and
        // 4294967296 is refused.
        if (v > 0xFFFFFFFFull) return false;
        ++pos;
    }
    if (pos == start) return false;
    out = (DWORD)v;
    return true;
}

// Replaces [[N|Label]] and [[N]] by the label (or "topic N" until titles are known) and
// collects the links.
std::string ExpandLinks(const std::string &line, std::vector<Link> &links,
                        std::vector<size_t> &unnamed) {
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        if (line.compare(i, 2, "[[") == 0) {
            size_t close = line.find("]]", i + 2);
            size_t p = i + 2;
            DWORD ctx;
            // The number must run up to the closing brackets or a bar; otherwise the brackets stay
            // in the text as typed. In "[[12|Foo]]" close is 8 and p stops at 4, so the label is
            // the three characters from 5.
            if (close != std::string::npos && ParseNumber(line, p, ctx) &&
                (p == close || line[p] == '|')) {
                Link l{ctx, p == close ? std::string() : line.substr(p + 1, close - p - 1)};
                if (l.label.empty()) unnamed.push_back(links.size());
                // The marker holds the link's position in links, which is its size before the push
                // below: an unnamed second link becomes 1 between the two control characters.
                out += l.label.empty() ? "\x01" + std::to_string(links.size()) + "\x02" : l.label;
                links.push_back(l);
                i = close + 2;
                continue;
            }
        }
        out += line[i++];
    }
    return out;
}

// Puts the final labels in place of the markers left by ExpandLinks. The labels must be filled in
// first, or the link would vanish from the text.
void ReplaceMarkers(Topic &t, const Document &d) {
    std::string out;
    for (size_t i = 0; i < t.text.size(); ++i) {
        if (t.text[i] == '\x01') {
            size_t end = t.text.find('\x02', i);
            size_t n = std::strtoul(t.text.c_str() + i + 1, nullptr, 10);
            if (end != std::string::npos && n < t.links.size()) {
                out += t.links[n].label;
                // Stops on the end marker; the loop's own increment steps past it.
                i = end;
                continue;
            }
        }
        out += t.text[i];
    }
    t.text = out;
    (void)d;
}

// Case-insensitive look-up of name in a host folder.
std::string FindInFolder(const std::string &dir, const std::string &name) {
    if (dir.empty() || name.empty()) return "";
    std::string direct = dir + "/" + name;
    struct stat st;
    // An exact match saves reading the folder, and wins over names that differ only in case.
    if (stat(direct.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return direct;
    DIR *d = opendir(dir.c_str());
    if (!d) return "";
    std::string found;
    while (dirent *e = readdir(d))
        if (!strcasecmp(e->d_name, name.c_str())) {
            std::string p = dir + "/" + e->d_name;
            if (stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                found = p;
                break;
            }
        }
    closedir(d);
    return found;
}

// The host file behind the help file name the program gives: a DOS path, or a bare name
// looked for in the program directory and then the Windows directory.
std::string ResolveHelpFile(const char *name) {
    if (!name || !*name) return "";
    std::string n = name;
    // For "C:\APP\A.HLP" the cut is at 6, so base is "A.HLP" and the folder part "C:\APP\".
    size_t cut = n.find_last_of("\\/:");
    std::string base = cut == std::string::npos ? n : n.substr(cut + 1);
    if (cut != std::string::npos) {
        char host[1024];
        struct stat st;
        if (DosToHostPath(name, host, sizeof host) && stat(host, &st) == 0 && S_ISREG(st.st_mode))
            return host;
        // The folder may exist with the file under another case.
        std::string dosDir = n.substr(0, cut + 1);
        // The trailing backslash goes, except for a root: "C:\APP\" becomes "C:\APP", but "C:\"
        // stays, because "C:" alone means the drive's current folder in DOS.
        if (dosDir.size() > 1 && dosDir.back() == '\\' && !(dosDir.size() == 3 && dosDir[1] == ':'))
            dosDir.pop_back();
        if (DosToHostPath(dosDir.c_str(), host, sizeof host)) {
            std::string f = FindInFolder(host, base);
            if (!f.empty()) return f;
        }
    }
    // A name with a folder gets here too when nothing was found there, and is then looked for by
    // its base name alone.
    std::string f = FindInFolder(dos::ProgramHostDir(), base);
    if (f.empty()) f = FindInFolder(dos::WindowsHostDir(), base);
    return f;
}

bool LoadFile(const std::string &path) {
    Engine &e = E();
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    // The same path with the same time stamp keeps the parsed document, and with it the history
    // and an index chosen through HELP_SETINDEX.
    if (e.loaded && e.file == path && e.mtime == st.st_mtime) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text(std::min<size_t>((size_t)st.st_size, kMaxFile), '\0');
    in.read(text.data(), (std::streamsize)text.size());
    // Cuts the buffer to what was read, in case the file became shorter after the stat.
    text.resize((size_t)in.gcount());
    e.doc = Parse(text);
    e.file = path;
    e.mtime = st.st_mtime;
    e.loaded = true;
    e.history.clear();
    // Keeps Show from putting the old document's current topic into the new history.
    e.showing = false;
    return true;
}

void LoadBuiltin() {
    Engine &e = E();
    // WinHelp rejects an empty path before LoadFile, so an empty file name can only stand for the
    // built-in document.
    if (e.loaded && e.file.empty()) return;
    e.doc = Parse(kUsingHelp);
    e.file.clear();
    e.mtime = 0;
    e.loaded = true;
    e.history.clear();
    e.showing = false;
}

void Layout(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    int w = r.right, h = r.bottom;
    MoveWindow(GetDlgItem(hwnd, kIdIndex), 4, 3, 72, kButtonsH - 6, TRUE);
    MoveWindow(GetDlgItem(hwnd, kIdBack), 80, 3, 72, kButtonsH - 6, TRUE);
    // The text takes what the buttons and links leave, but at least 20: a height of 400 gives 290
    // for the text and 80 for the list, while a height of 100 gives 20 and 50.
    int textH = std::max(20, h - kButtonsH - kLinksH);
    MoveWindow(GetDlgItem(hwnd, kIdText), 0, kButtonsH, w, textH, TRUE);
    MoveWindow(GetDlgItem(hwnd, kIdLinks), 0, kButtonsH + textH, w,
               std::max(0, h - kButtonsH - textH), TRUE);
}

// Declared ahead because the window procedure calls it, while its body needs EnsureWindow, which
// registers that procedure.
void Show(DWORD context, bool remember);

// Show stored each link's topic number as the item data, so the label is not needed to find the
// target. A negative selection means nothing is selected.
void OpenSelectedLink(HWND hwnd) {
    HWND list = GetDlgItem(hwnd, kIdLinks);
    LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (sel < 0) return;
    Show((DWORD)SendMessage(list, LB_GETITEMDATA, (WPARAM)sel, 0), true);
}

LRESULT CALLBACK HelpProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Engine &e = E();
    switch (msg) {
        // Runs inside CreateWindow, before EnsureWindow has stored the handle in e.wnd, so the
        // children are reached through hwnd. Their 10 by 10 size only lasts until Layout.
        case WM_CREATE:
            CreateWindow("button", "&Index", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0,
                         0, 10, 10, hwnd, (HMENU)kIdIndex, GetCurrentInstance(), nullptr);
            CreateWindow("button", "&Back", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0,
                         0, 10, 10, hwnd, (HMENU)kIdBack, GetCurrentInstance(), nullptr);
            CreateWindow("edit", "",
                         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE |
                             ES_READONLY | ES_AUTOVSCROLL,
                         0, 0, 10, 10, hwnd, (HMENU)kIdText, GetCurrentInstance(), nullptr);
            CreateWindow("listbox", "",
                         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY |
                             LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT,
                         0, 0, 10, 10, hwnd, (HMENU)kIdLinks, GetCurrentInstance(), nullptr);
            SendMessage(GetDlgItem(hwnd, kIdText), EM_LIMITTEXT, 0, 0);
            Layout(hwnd);
            return 0;
        case WM_SIZE: Layout(hwnd); return 0;
        case WM_COMMAND:
            switch (LOWORD(wp)) {
                case kIdIndex: Show(e.doc.index, true); return 0;
                case kIdBack:
                    if (!e.history.empty()) {
                        DWORD prev = e.history.back();
                        // The entry is removed before Show, which greys the Back button by whether
                        // history is empty. Passing false keeps the topic being left from being
                        // added again.
                        e.history.pop_back();
                        Show(prev, false);
                    }
                    return 0;
                case kIdLinks:
                    // The notification code is in the high word of lp here, not of wp.
                    if (HIWORD(lp) == LBN_DBLCLK) OpenSelectedLink(hwnd);
                    return 0;
            }
            break;
        case WM_VKEYTOITEM:
            if (LOWORD(wp) == VK_RETURN) {
                OpenSelectedLink(hwnd);
                // In reply to this message -2 tells the list box that the key has been dealt with,
                // and -1 asks for its usual handling, such as moving the selection.
                return -2;
            }
            return -1;
        case WM_DESTROY:
            // Only the window's state is reset; the document stays loaded, so opening help again
            // need not parse it.
            if (e.wnd == hwnd) {
                e.wnd = 0;
                e.showing = false;
                e.history.clear();
            }
            return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

bool EnsureWindow() {
    Engine &e = E();
    if (e.wnd && IsWindow(e.wnd)) return true;
    WNDCLASS wc{};
    // The class outlives the window, so it is registered only when it is not there yet.
    if (!GetClassInfo(GetCurrentInstance(), kHelpClass, &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = HelpProc;
        wc.hInstance = GetCurrentInstance();
        // A system colour used as a class brush is given as its index plus one, because 0 would
        // mean no brush.
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.lpszClassName = kHelpClass;
        if (!RegisterClass(&wc)) return false;
    }
    e.wnd = CreateWindow(kHelpClass, "QUEN Help", WS_OVERLAPPEDWINDOW, 80, 40, 560, 440, 0, 0,
                         GetCurrentInstance(), nullptr);
    return e.wnd != 0;
}

void Show(DWORD context, bool remember) {
    Engine &e = E();
    // An unknown number gives the index topic, so t is null only when the index is missing as
    // well.
    const Topic *t = e.doc.find(context);
    if (!EnsureWindow()) return;
    // Compares with the topic found, not the number asked for: an unknown number that falls back
    // to the index already on show adds no step.
    if (remember && e.showing && (!t || t->context != e.current)) {
        e.history.push_back(e.current);
        if (e.history.size() > kMaxHistory) e.history.erase(e.history.begin());
    }
    std::string title = t ? t->title : std::string("(no topics)");
    std::string text = t ? t->text : std::string("This help file has no topics.");
    SetWindowText(e.wnd, ("QUEN Help - " + title).c_str());
    SetWindowText(GetDlgItem(e.wnd, kIdText), text.c_str());
    HWND list = GetDlgItem(e.wnd, kIdLinks);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    if (t)
        for (const Link &l : t->links) {
            LRESULT i = SendMessage(list, LB_ADDSTRING, 0, (LPARAM)l.label.c_str());
            // The item data goes to the position the list box returned, and a failed add is
            // skipped.
            if (i >= 0) SendMessage(list, LB_SETITEMDATA, (WPARAM)i, (LPARAM)l.context);
        }
    EnableWindow(GetDlgItem(e.wnd, kIdBack), !e.history.empty());
    e.current = t ? t->context : 0;
    // With no topic on show, the 0 in current is neither reported by CurrentTopic nor remembered
    // as a step.
    e.showing = t != nullptr;
    if (IsIconic(e.wnd))
        ShowWindow(e.wnd, SW_RESTORE);
    else
        ShowWindow(e.wnd, SW_SHOWNORMAL);
    BringWindowToTop(e.wnd);
    UpdateWindow(e.wnd);
}

}  // namespace

const Topic *Document::find(DWORD context) const {
    auto it = topics.find(context);
    if (it != topics.end()) return &it->second;
    it = topics.find(index);
    return it != topics.end() ? &it->second : nullptr;
}

// Finds the first title in file order that begins with key, ignoring case. An empty key is refused
// because it would match any title.
const Topic *Document::findTitle(const std::string &key) const {
    if (key.empty()) return nullptr;
    for (DWORD c : order) {
        const Topic &t = topics.at(c);
        if (!strncasecmp(t.title.c_str(), key.c_str(), key.size())) return &t;
    }
    return nullptr;
}

Document Parse(const std::string &fileText) {
    Document d;
    Topic *cur = nullptr;
    std::vector<size_t> unnamed;
    bool skipping = false;  // inside a topic whose number came before
    std::istringstream in(fileText);
    std::string line;
    // Drops trailing line ends, the last line's own included: "One\r\n\r\n" becomes "One". It
    // works on cur, so it must run before cur moves to the next topic.
    auto finish = [&] {
        if (cur) {
            while (cur->text.size() >= 2 && cur->text.compare(cur->text.size() - 2, 2, "\r\n") == 0)
                cur->text.resize(cur->text.size() - 2);
        }
    };
    while (std::getline(in, line)) {
        // Accepts files with CR LF as well as LF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, 7, "@topic ") == 0) {
            size_t p = 7;
            while (p < line.size() && line[p] == ' ') ++p;
            DWORD ctx;
            // A heading needs a space or the line's end after its number; "@topic 12abc" is
            // treated as ordinary text.
            if (ParseNumber(line, p, ctx) && (p == line.size() || line[p] == ' ')) {
                finish();
                while (p < line.size() && line[p] == ' ') ++p;
                skipping = d.topics.count(ctx) != 0;  // the first topic of a number wins
                // With cur left null, the lines of a repeated topic are dropped by the test
                // further down.
                cur = nullptr;
                if (!skipping) {
                    Topic &t = d.topics[ctx];
                    t.context = ctx;
                    t.title = p < line.size() ? line.substr(p) : "Topic " + std::to_string(ctx);
                    d.order.push_back(ctx);
                    cur = &t;
                    unnamed.clear();
                }
                continue;
            }
        }
        if (line == "@index") {
            // The first mark inside a topic counts; later ones, and those outside a topic, are
            // dropped without becoming text.
            if (cur && !d.hasIndex) {
                d.hasIndex = true;
                d.index = cur->context;
            }
            continue;
        }
        if (!cur) continue;  // before the first topic, or a repeated topic's lines
        // A doubled sign lets text start with a command word: "@@index" is shown as "@index".
        if (line.compare(0, 2, "@@") == 0) line.erase(0, 1);
        if (!cur->text.empty() || !line.empty())
            cur->text += ExpandLinks(line, cur->links, unnamed) + "\r\n";
        else
            ExpandLinks(line, cur->links, unnamed);
    }
    // The last topic has no heading after it to trigger the trimming.
    finish();
    if (!d.hasIndex && !d.order.empty()) d.index = d.order.front();
    // Links without a label take the target's title.
    for (auto &kv : d.topics) {
        Topic &t = kv.second;
        for (Link &l : t.links)
            if (l.label.empty()) {
                // Done after the whole file is read, so a link to a later topic gets its title
                // too. A number without a topic, say 9, becomes "Topic 9".
                auto it = d.topics.find(l.context);
                l.label =
                    it != d.topics.end() ? it->second.title : "Topic " + std::to_string(l.context);
            }
        ReplaceMarkers(t, d);
    }
    return d;
}

HWND HelpWindow() {
    Engine &e = E();
    return e.wnd && IsWindow(e.wnd) ? e.wnd : 0;
}

// Leaves context unchanged when it returns false.
bool CurrentTopic(DWORD &context) {
    Engine &e = E();
    if (!HelpWindow() || !e.showing) return false;
    context = e.current;
    return true;
}

}  // namespace plat::help

using namespace plat::help;

BOOL WinHelp(HWND owner, LPCSTR helpFile, UINT command, DWORD data) {
    Engine &e = E();
    // Comes before the file look-up, so quitting works without a help file name.
    if (command == HELP_QUIT) {
        // DestroyWindow reaches WM_DESTROY in HelpProc, which clears the history.
        if (HelpWindow()) DestroyWindow(e.wnd);
        e.wnd = 0;
        return TRUE;
    }
    if (command == HELP_HELPONHELP) {
        LoadBuiltin();
        Show(e.doc.index, false);
        return HelpWindow() != 0;
    }
    std::string path = ResolveHelpFile(helpFile);
    if (path.empty() || !LoadFile(path)) {
        char msg[400];
        std::snprintf(msg, sizeof msg, "Cannot find the help file %s.",
                      helpFile && *helpFile ? helpFile : "");
        MessageBox(owner, msg, "QUEN Help", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    DWORD ctx = e.doc.index;
    switch (command) {
        // Not checked here: Document::find falls back to the index for an unknown number.
        case HELP_CONTEXT: ctx = data; break;
        case HELP_SETINDEX:
            // Changes the index without opening the window, and lasts until a document is parsed
            // again. An unknown number leaves the index as it was, and the call still returns
            // TRUE.
            if (e.doc.topics.count(data)) e.doc.index = data;
            return TRUE;
        // HELP_INDEX / HELP_CONTENTS and anything else give the index. (HELP_KEY's text pointer
        // cannot travel in the 32-bit data word, so a key search is not offered.)
        default: break;
    }
    // A topic the program asks for is remembered like a followed link, so Back can leave it.
    Show(ctx, true);
    return HelpWindow() != 0;
}
