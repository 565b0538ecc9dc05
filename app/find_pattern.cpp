// The current find request and its start-up defaults.
#include "app/find_pattern.h"

FindPattern g_findPattern;

void ResetFindPattern() { g_findPattern = FindPattern{}; }
