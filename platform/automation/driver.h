// The automation driver: script lines that act like a user (keys, typing, mouse, commands,
// waiting) and queries that print the screen's state (window tree, drawn text, message box,
// clipboard, screenshot).
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "windows.h"

namespace plat {

struct KeyStroke {
    std::vector<UINT> modifiers;  // VK_CONTROL, VK_SHIFT, VK_MENU in the order given
    UINT vk = 0;
    int repeat = 1;
};
// Parses "Ctrl+Shift+F4", "Enter*3", "a". False for anything else.
bool ParseKeySpec(const std::string &spec, KeyStroke &out);

struct LineResult {
    std::string output;  // what a query printed (lines end with '\n')
    std::string error;   // why a line was not understood
    int waitMs = -1;     // `wait`: program time to let pass
    int sleepMs = -1;    // `sleep`: real time to let pass
};
// Carries out one line. Input goes into the input queue; the caller lets the program run.
// Returns false for a line that cannot be parsed.
bool ExecuteDriverLine(const std::string &line, LineResult &result);

// The query outputs.
std::string QueryWindows();
std::string QueryText();
std::string QueryMsgBox();
std::string QueryClipboard();

// Drives the program from a script: each line runs when the program goes idle. At the end the
// process exits with status 0; a line that cannot be parsed ends it with status 2.
void StartScript(std::istream *in);

}  // namespace plat
