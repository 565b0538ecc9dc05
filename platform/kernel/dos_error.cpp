// The DOS extended error of the last failing call: kept by the kernel, whose file functions
// set it as the DOS layer's do.
#include "win/dos.h"

namespace {
unsigned s_lastError = 0;
}  // namespace

unsigned DosExtendedError() { return s_lastError; }
void DosSetExtendedError(unsigned code) { s_lastError = code; }
