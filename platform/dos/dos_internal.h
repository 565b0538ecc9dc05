// DOS layer internals: attributes from host file status and the extended-error setter.
#pragma once

#include <sys/stat.h>

#include "win/dos.h"

namespace plat::dos {
// DOS attributes of a host file (hidden when its name starts with ".").
unsigned AttributesOf(const struct stat &st, bool hidden);
// Records a failing call's DOS error and returns it.
unsigned DosFail(unsigned code);
bool FindWasLink(const find_t *buf);
int64_t FindSize64(const find_t *buf);
int64_t FindMtime64(const find_t *buf);
// Reads the status a lazy find left unread into buf (see _A_LAZY).
bool FindStatus(find_t *buf);
// Forgets every open find (dos_find.cpp).
void ResetFinds();
}  // namespace plat::dos
