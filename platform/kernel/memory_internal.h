// Memory internals shared by the kernel's files: reset for tests and the move-on-lock option.
#pragma once

namespace plat {
void ResetGlobalMemory();
void ResetLocalHeaps();
void SetMoveOnLock(bool on);
bool MoveOnLock();
}  // namespace plat
