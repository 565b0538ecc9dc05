// The test seam of message boxes: a function that answers every MessageBox call in place of the
// user, set by the test harness (plat::test::AnswerMessageBoxes). Null in a real run.
#pragma once

#include <functional>

#include "windows.h"

namespace plat::dlg {

using MessageBoxAnswerer = std::function<int(HWND owner, LPCSTR text, LPCSTR caption, UINT type)>;
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

}  // namespace plat::dlg
