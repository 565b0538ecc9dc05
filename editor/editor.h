// The editor's public face: the frame's editor commands.
#pragma once

#include "editor/editor_commands.h"
#include "editor/save_document.h"
