// The help engine: WinHelp shows topics of a program's help file (the plain text format of
// HELPFORMAT.md) in the platform's help window. The parser is public for tests and tools.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "windows.h"

namespace plat::help {

struct Link {
    DWORD context = 0;
    std::string label;
};

struct Topic {
    DWORD context = 0;
    std::string title;
    std::string text;  // lines joined with CR LF, link markup replaced by the labels
    std::vector<Link> links;
};

struct Document {
    std::map<DWORD, Topic> topics;
    std::vector<DWORD> order;  // contexts in file order
    bool hasIndex = false;
    DWORD index = 0;  // the "@index" topic, else the first one
    // The topic for a context number; an unknown one gives the index. nullptr with no topics.
    const Topic *find(DWORD context) const;
    // The first topic whose title starts with key (case-insensitive), nullptr when none does.
    const Topic *findTitle(const std::string &key) const;
};

Document Parse(const std::string &fileText);

// The help window's class and the window now open (0 when none).
constexpr const char *kHelpClass = "QuenHelp";
HWND HelpWindow();
// The context number of the topic shown, and whether one is.
bool CurrentTopic(DWORD &context);

}  // namespace plat::help
