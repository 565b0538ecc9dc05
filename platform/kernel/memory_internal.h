// Memory internals shared by the kernel's files: reset for tests and the move-on-lock option.
#pragma once

#include <cstdint>

namespace plat {
void ResetGlobalMemory();
void ResetLocalHeaps();
void SetMoveOnLock(bool on);
// Test option: GlobalAlloc and GlobalReAlloc fail once the live blocks would pass this many
// bytes, standing in for exhausted memory; 0 means no limit.
void SetGlobalMemoryLimit(uint64_t bytes);
bool MoveOnLock();
}  // namespace plat
