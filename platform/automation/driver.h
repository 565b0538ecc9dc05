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
    uint32_t repeat = 1;  // any count from 1 to 4,294,967,295
};
// Parses "Ctrl+Shift+F4", "Enter*3", "a". False for anything else.
bool ParseKeySpec(const std::string &spec, KeyStroke &out);

struct LineResult {
    std::string output;  // what a query printed (lines end with '\n')
    std::string error;   // why a line was not understood
    int waitMs = -1;     // `wait`: program time to let pass
    int sleepMs = -1;    // `sleep`: real time to let pass
    // `key SPEC*N` with a large N: the presses beyond the first batch, which the caller feeds
    // in batches of kKeyBatch with the program running in between (see PressKeys).
    KeyStroke keys;
    uint32_t keysLeft = 0;
};
// Presses queued at once; a longer repeat is fed batch by batch, so a count of millions takes
// no more memory than one batch.
constexpr uint32_t kKeyBatch = 256;
// Presses up to kKeyBatch of what is left of `r.keys` and returns how many are still left.
uint32_t PressKeys(LineResult &r);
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
