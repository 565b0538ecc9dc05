// Kernel internals shared between its files and the DOS layer.
#pragma once

#include <string>

namespace plat {
void EnsureWinIni(const std::string &windowsDir);
void ResetFiles();
void ResetSelectors();
}  // namespace plat

namespace plat::dos {
void ResetFinds();
}  // namespace plat::dos
