// The DOS extended error of the last failing call: kept by the kernel, whose file functions
// set it as the DOS layer's do.
#include "win/dos.h"

namespace {
unsigned g_lastError = 0;
}  // namespace

unsigned DosExtendedError() { return g_lastError; }
void DosSetExtendedError(unsigned code) { g_lastError = code; }
