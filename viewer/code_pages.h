// The two code pages the view's fonts draw (code page 437 for OEM fonts, Windows-1252 for ANSI
// ones) seen from Unicode, and a UTF-8 decoder that never fails: the UTF-8 text mode maps each
// character of a file to the byte its font draws it with.
#pragma once

#include <cstdint>
#include <string>

#include "windows.h"

// A byte that is no part of a well-formed UTF-8 sequence.
constexpr uint32_t kBadUtf8 = 0xFFFFFFFF;

// The byte of cp (above 0x7F) in code page 437 (oem) or Windows-1252; 0 when it has none.
BYTE UnicodeToCodePage(uint32_t cp, bool oem);
// The glyph drawn for a character the font's code page lacks.
BYTE ReplacementGlyph(bool oem);
// Decodes one character at p (before end) and moves p past it; a malformed, overlong,
// surrogate or cut sequence gives kBadUtf8 and moves p by one byte.
uint32_t NextUtf8(const unsigned char *&p, const unsigned char *end);
// Whether the bytes are well-formed UTF-8; a sequence cut by the end of the bytes counts as
// well-formed (a block may end inside a character).
bool IsUtf8(const unsigned char *p, size_t n);
// UTF-8 text in the code page, characters it lacks as '?' (the clipboard's text formats).
std::string Utf8ToCodePage(const std::string &utf8, bool oem);
