// The file search's public face: the frame's file search commands.
#pragma once

#include "filesearch/file_search_commands.h"
