// The forms an editor's text takes: the test that a file may be edited, and the turning of
// LF-only lines into the CR LF lines the edit control breaks at, and back.
#pragma once

#include <string>
#include <string_view>

// What the text test makes of a file's bytes.
enum class TextVerdict { Text, Binary };
// A file is text when it holds no NUL and no run of more than 256 bytes without a line end.
TextVerdict TestText(std::string_view bytes);
// TRUE when every line end is an LF alone (at least one, no CR anywhere).
bool LinesEndInLfOnly(std::string_view bytes);
std::string LfToCrLf(std::string_view bytes);
std::string CrLfToLf(std::string_view bytes);
