// The directory subsystem's public face: the drive list and the DOS current-directory cursor,
// and the directory window's commands.
#pragma once

#include "dirs/dir_commands.h"
#include "dirs/drives.h"
