// Kernel internals shared between its files and the DOS layer.
#pragma once

#include <string>

namespace plat {
void EnsureWinIni(const std::string &windowsDir);
void ResetFiles();
// Faults a test can make the next replacements (_lcreat_replace) meet: a short write, a failed
// flush, a failed rename, or a stop just before the rename (as a crash there would leave it).
enum class FileFault { None, ShortWrite, Flush, Rename, StopBeforeRename };
void SetFileFaultForTests(FileFault fault);
// A layer above the kernel that keeps state of its own (the DOS layer's find handles and
// selectors) adds its reset here; ResetKernelForTests runs them. Returns true, so it can
// initialise a static in the file that holds the state.
bool AddKernelResetHook(void (*reset)());
}  // namespace plat
