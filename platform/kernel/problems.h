// Problems the platform meets on the user's behalf (a settings file it cannot write, a WIN.INI
// it cannot create) and must tell the user about. Each distinct text is told once per run.
// Until a layer that can show a message box installs the teller, texts wait in a list; the
// program's entry shows them once the screen is up.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plat {

// Tells the user `text` once (later reports of the same text are ignored). Without a teller it
// is also written on stderr.
void ReportProblem(const std::string &text);

// Installs the teller (a message box, typically) and hands it the texts that waited for it.
void SetProblemTeller(std::function<void(const std::string &)> teller);

// The texts reported so far, oldest first (tests).
std::vector<std::string> ReportedProblems();

// Forgets the texts told and the teller (tests, and a new configuration).
void ResetProblems();

}  // namespace plat
