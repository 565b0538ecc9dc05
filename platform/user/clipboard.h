// The clipboard's link to the host and its helpers for the automation driver and tests.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace plat {

// Text handed to and from the host clipboard (UTF-8, LF line ends), shared rather than copied.
using HostText = std::shared_ptr<const std::string>;

// The backend's host clipboard: `set` receives the text whenever the program closes the
// clipboard after putting text on it; `get` is asked at each OpenClipboard and returns the
// host's text, null when there is none. Either may be empty.
void SetHostClipboard(std::function<void(HostText utf8)> set, std::function<HostText()> get);

// The clipboard's text as UTF-8 (CF_TEXT, else CF_OEMTEXT), empty when it holds none.
std::string ClipboardTextUtf8();

// Empties the clipboard, closes it and drops the host hooks.
void ResetClipboardForTests();

// Code page conversions used by the clipboard (bytes 0-127 are ASCII in both).
std::string AnsiToUtf8(const std::string &ansi);  // Windows-1252
std::string OemToUtf8(const std::string &oem);    // code page 437
// Characters with no byte in the code page become '?'.
std::string Utf8ToAnsi(const std::string &utf8);
std::string Utf8ToOem(const std::string &utf8);

}  // namespace plat
