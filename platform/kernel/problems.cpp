// The list of problems told to the user, each once.
#include "platform/kernel/problems.h"

#include <algorithm>
#include <cstdio>

namespace plat {
namespace {

// Each new text enters s_told, which filters repeats, and then goes to the teller or, while there
// is none, into s_waiting until one is installed.
std::vector<std::string> s_told;
std::vector<std::string> s_waiting;
std::function<void(const std::string &)> s_teller;

}  // namespace

void ReportProblem(const std::string &text) {
    if (std::find(s_told.begin(), s_told.end(), text) != s_told.end()) return;
    // Recorded before the teller runs, so a teller that reports the same text again does not
    // recurse.
    s_told.push_back(text);
    if (s_teller) {
        s_teller(text);
        return;
    }
    std::fprintf(stderr, "quen: %s\n", text.c_str());
    s_waiting.push_back(text);
}

void SetProblemTeller(std::function<void(const std::string &)> teller) {
    s_teller = std::move(teller);
    if (!s_teller) return;
    std::vector<std::string> waiting;
    // Emptied first, so calls back from the teller cannot disturb the loop.
    waiting.swap(s_waiting);
    for (const std::string &t : waiting) s_teller(t);
}

std::vector<std::string> ReportedProblems() { return s_told; }

void ResetProblems() {
    s_told.clear();
    s_waiting.clear();
    s_teller = nullptr;
}

}  // namespace plat
