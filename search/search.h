// The search subsystem's public face: the frame's find commands and the Find dialogs.
#pragma once

#include "search/find_dialogs.h"
#include "search/find_history.h"
#include "search/search_commands.h"
