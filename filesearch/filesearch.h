// The file search's public face: the frame's file search commands, the criteria and their
// dialogs, the search engine with its Match dialog and walker, and the search-result windows.
#pragma once

#include "filesearch/criteria_dialogs.h"
#include "filesearch/file_search_commands.h"
#include "filesearch/file_search_engine.h"
#include "filesearch/result_window.h"
#include "filesearch/search_criteria.h"
