// Installs the file search's hooks into the viewer's locating step and gives the search the
// text search, the frame's menu state and pending list, launching and editing.
#pragma once

void InstallFileSearchHooks();
