// The help file against every context number the program can ask for. The numbers are
// gathered from the program itself, not listed here: each item of the program's menu through
// the F1 table (MenuHelpContext), each WinHelp or Help call of the sources with its context
// (a number or a HELP_ name), the HELP_ names the sources define (how a dialog's Help button
// names its topic), and the Help buttons of the dialog templates, each of which must be wired
// to a file that asks for help. Every such topic must exist, say something and link to a
// related topic; every link must lead to a topic, and the index must list the "How do I"
// topics.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/automation/test_harness.h"
#include "platform/services/help.h"
#include "shell/frame_commands.h"
#include "windows.h"

namespace fs = std::filesystem;

namespace {

// The folders of the application, whose sources may ask for help.
const char *const kAppFolders[] = {"app",    "shell",      "viewer", "dirs",
                                   "search", "filesearch", "editor", "print"};

std::string ReadText(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Source {
    std::string name;  // relative to the checkout
    std::string text;
};

std::vector<Source> AppSources(const std::vector<std::string> &endings) {
    std::vector<Source> out;
    for (const char *folder : kAppFolders) {
        fs::path dir = fs::path(QUEN_SOURCE_DIR) / folder;
        for (const auto &e : fs::recursive_directory_iterator(dir)) {
            std::string ext = e.path().extension().string();
            for (const std::string &want : endings)
                if (e.is_regular_file() && ext == want)
                    out.push_back(
                        {fs::relative(e.path(), QUEN_SOURCE_DIR).string(), ReadText(e.path())});
        }
    }
    return out;
}

// Where a context number was asked for, for the failure message.
using Contexts = std::map<DWORD, std::string>;

void Add(Contexts &c, DWORD context, const std::string &where) {
    if (!c.count(context)) c[context] = where;
}

// The F1 topic of every item of the menu, its popups walked to the bottom.
void WalkMenu(HMENU menu, Contexts &out, int &items) {
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            WalkMenu(sub, out, items);
            continue;
        }
        UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == (UINT)-1) continue;  // a separator
        ++items;
        char text[128] = "";
        GetMenuString(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
        if (DWORD c = MenuHelpContext(id))
            Add(out, c, "F1 on the menu item \"" + std::string(text) + "\"");
    }
}

class HelpTopicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc_ = plat::help::Parse(ReadText(fs::path(QUEN_SOURCE_DIR) / "shell" / "quen.hlp"));
        ASSERT_FALSE(doc_.topics.empty());
    }
    // The contexts the sources name: HELP_ definitions and the WinHelp/Help calls' numbers.
    Contexts SourceContexts() {
        Contexts out;
        std::map<std::string, DWORD> names;
        std::regex define(R"(#define\s+(HELP_\w+)\s+(\d+))");
        auto sources = AppSources({".h", ".cpp"});
        for (const Source &s : sources)
            for (std::sregex_iterator m(s.text.begin(), s.text.end(), define), e; m != e; ++m) {
                names[(*m)[1]] = (DWORD)std::stoul((*m)[2]);
                Add(out, (DWORD)std::stoul((*m)[2]), (*m)[1].str() + " in " + s.name);
            }
        std::regex call(R"(\b(?:WinHelp|Help)\s*\([^;]*?HELP_CONTEXT\s*,\s*([^;]*?)\)\s*;)");
        for (const Source &s : sources)
            for (std::sregex_iterator m(s.text.begin(), s.text.end(), call), e; m != e; ++m) {
                std::string arg = (*m)[1];
                ++calls_;
                if (std::regex_match(arg, std::regex(R"(\d+)")))
                    Add(out, (DWORD)std::stoul(arg), "a help call in " + s.name);
                else if (names.count(arg))
                    Add(out, names[arg], arg + " asked for in " + s.name);
            }
        return out;
    }
    plat::help::Document doc_;
    int calls_ = 0;
};

TEST_F(HelpTopicsTest, EveryContextTheProgramAsksForHasATopicThatSaysSomething) {
    plat::test::Harness h;
    Contexts contexts;
    int items = 0;
    HMENU menu = LoadMenu(GetCurrentInstance(), "QuenMenu");
    ASSERT_TRUE(menu);
    WalkMenu(menu, contexts, items);
    DestroyMenu(menu);
    EXPECT_GT(items, 40) << "the menu was not walked";
    size_t fromMenu = contexts.size();
    EXPECT_GT(fromMenu, 30u);
    Contexts fromSources = SourceContexts();
    EXPECT_GE(calls_, 4) << "the help calls of the sources were not found";
    for (const auto &[c, where] : fromSources) Add(contexts, c, where);
    EXPECT_TRUE(contexts.count(65535) && contexts.count(200) && contexts.count(201))
        << "the Help menu's own topics were not gathered";

    for (const auto &[c, where] : contexts) {
        auto it = doc_.topics.find(c);
        if (it == doc_.topics.end()) {
            ADD_FAILURE() << "no topic " << c << " (" << where << ")";
            continue;
        }
        std::string words;
        for (char ch : it->second.text)
            if (!isspace((unsigned char)ch)) words += ch;
        EXPECT_GE(words.size(), 60u) << "topic " << c << " \"" << it->second.title
                                     << "\" says next to nothing (" << where << ")";
        EXPECT_FALSE(it->second.links.empty())
            << "topic " << c << " \"" << it->second.title << "\" links to no related topic";
    }
}

// A dialog's Help button is only as good as the code behind it: each template's Help button id
// must appear in a source that asks for help.
TEST_F(HelpTopicsTest, EveryDialogHelpButtonIsWiredToAHelpCall) {
    std::regex button(R"dlg(PUSHBUTTON\s+"&?Help"\s*,\s*(\d+))dlg");
    auto sources = AppSources({".cpp"});
    int buttons = 0;
    for (const Source &d : AppSources({".dlg", ".rc"}))
        for (std::sregex_iterator m(d.text.begin(), d.text.end(), button), e; m != e; ++m) {
            ++buttons;
            std::string id = (*m)[1];
            bool wired = false;
            for (const Source &s : sources)
                if (s.text.find("WinHelp") != std::string::npos &&
                    std::regex_search(s.text, std::regex("\\b" + id + "\\b")))
                    wired = true;
            EXPECT_TRUE(wired) << "the Help button " << id << " of " << d.name
                               << " is in no source that calls WinHelp";
        }
    EXPECT_GT(buttons, 0) << "no Help buttons found in the dialog templates";
}

TEST_F(HelpTopicsTest, EveryLinkLeadsToATopicAndNoMarkupIsLeftBroken) {
    int links = 0;
    for (const auto &[c, t] : doc_.topics) {
        for (const plat::help::Link &l : t.links) {
            ++links;
            EXPECT_TRUE(doc_.topics.count(l.context))
                << "topic " << c << " \"" << t.title << "\" links to " << l.context
                << ", which is no topic";
        }
        EXPECT_EQ(t.text.find("[["), std::string::npos)
            << "topic " << c << " \"" << t.title << "\" has link markup that does not parse";
        EXPECT_FALSE(t.title.empty()) << "topic " << c << " has no title";
    }
    EXPECT_GT(links, 50);
}

TEST_F(HelpTopicsTest, TheIndexListsTheHowDoITopics) {
    ASSERT_TRUE(doc_.hasIndex);
    const plat::help::Topic &index = doc_.topics.at(doc_.index);
    std::set<DWORD> linked;
    for (const plat::help::Link &l : index.links) linked.insert(l.context);
    int howTo = 0;
    for (const auto &[c, t] : doc_.topics) {
        if (t.title.rfind("How do I", 0) != 0) continue;
        ++howTo;
        EXPECT_TRUE(linked.count(c)) << "the index does not list \"" << t.title << "\"";
    }
    const char *const kTasks[] = {"end of a huge log",  "AND, OR",         "containing a word",
                                  "by size and date",   "delete a tree",   "page numbers",
                                  "lock a header line", "set a file type", "from a script"};
    for (const char *task : kTasks) {
        bool found = false;
        for (const auto &[c, t] : doc_.topics)
            if (t.title.rfind("How do I", 0) == 0 && t.title.find(task) != std::string::npos)
                found = true;
        EXPECT_TRUE(found) << "no \"How do I\" topic on " << task;
    }
    EXPECT_GE(howTo, 9);
}

}  // namespace
