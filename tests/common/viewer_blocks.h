// The viewer's block buffer for tests: allocated and locked with a given number of block
// pointers (freeing any earlier one first), and freed again.
#pragma once

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/settings.h"
#include "viewer/file_buffer.h"

namespace quen_test {

// Callers check HasFatalFailure() afterwards when the lock must have worked.
inline void UseViewerBlocks(DWORD pointers) {
    if (g_viewer.hBlockBuffer) {
        UnlockViewerBlocks();
        FreeViewerBlocks();
    }
    g_settings.BlockPointers = pointers;
    AllocViewerBlocks(pointers);
    ASSERT_TRUE(LockViewerBlocks());
}

inline void DropViewerBlocks() {
    UnlockViewerBlocks();
    FreeViewerBlocks();
}

}  // namespace quen_test
