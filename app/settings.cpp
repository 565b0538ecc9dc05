// The settings record every subsystem reads; shell/settings.cpp reads and writes it.
#include "app/settings.h"

Settings g_settings;
