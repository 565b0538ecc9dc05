// The print subsystem's public face: the frame's print commands.
#pragma once

#include "print/print_commands.h"
