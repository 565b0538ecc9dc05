// Installs the directory windows' hooks into the shell's, the viewer's and the text search's
// steps (called at start-up, and by tests that drive directory windows in-process).
#pragma once

void InstallDirHooks();
