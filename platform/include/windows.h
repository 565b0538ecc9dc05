// The one API the application sees: a Win16-style interface over the platform.
#pragma once

#include "win/controls.h"
#include "win/dialogs.h"
#include "win/dos.h"
#include "win/gdi.h"
#include "win/kernel.h"
#include "win/mdi.h"
#include "win/menus.h"
#include "win/messages.h"
#include "win/services.h"
#include "win/types.h"
#include "win/user.h"
