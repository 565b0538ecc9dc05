// The date text of a file's modification time, as the viewer's status line and the file lists
// show it: "%02d%s%02d %02d:%02d" from the day of the month, the month's three-letter name,
// the year's last two digits, the hour and the minute, in local time.
#pragma once

#include <cstdint>

#include <windows.h>

// Writes the date text of mtime (seconds since 1970) into out (16 bytes are enough); an empty
// text when the time cannot be converted.
void FormatDateText(int64_t mtime, LPSTR out, int size);
