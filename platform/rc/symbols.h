// Built-in constants of the resource script language (styles, dialog ids, virtual keys).
#pragma once

#include <string>

namespace rc {

// Looks a built-in name up (exact case, as the headers spell them).
bool BuiltinSymbol(const std::string &name, long &value);

}  // namespace rc
