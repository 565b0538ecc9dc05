// The one API the application sees: a Win16-style interface over the platform.
#pragma once

#include "win/types.h"
#include "win/messages.h"
#include "win/kernel.h"
#include "win/dos.h"
#include "win/user.h"
#include "win/menus.h"
#include "win/dialogs.h"
#include "win/mdi.h"
#include "win/controls.h"
#include "win/gdi.h"
#include "win/services.h"
