// The command line's own answers: the usage text (for --help and for a mistake) and --version.
#pragma once

#include <cstdio>
#include <string>

namespace plat {

// Every option with a line each, and what follows the options.
std::string UsageText();
// The program's version, then the versions of SDL, cairo and FreeType in use.
void PrintVersion(FILE *out);

}  // namespace plat
