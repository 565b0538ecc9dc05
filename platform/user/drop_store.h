// Files dropped on a window: the DOS paths behind an HDROP until DragFinish frees them.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace plat {
HDROP MakeDrop(std::vector<std::string> dosPaths, POINT pt);
const std::vector<std::string> *GetDrop(HDROP drop);  // nullptr for a freed or unknown handle
POINT GetDropPoint(HDROP drop);
void FreeDrop(HDROP drop);
}  // namespace plat
