// Conversion of typed hexadecimal text ("0d 0a", "41 0x42") into bytes, as the Find dialog
// reads it: numbers separated by spaces, each an optional 0x and hexadecimal digits.
#pragma once

// Characters a hexadecimal find string may hold.
bool IsHexFindText(const char *text);

// Converts the numbers of text into at most maxBytes bytes. A number above 0xFF keeps its low
// byte and counts in *truncated. Returns the byte count.
int ConvertHexText(const char *text, char *bytes, int maxBytes, int *truncated);
