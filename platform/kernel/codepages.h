// The two character sets of the system: code page 437 (OEM) and Windows-1252 (ANSI), as
// Unicode code points, and UTF-8 encoding and decoding. One table serves the kernel's
// ANSI <-> OEM conversion, the faces' glyph lookup and the host clipboard.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

uint32_t Cp437ToUnicode(uint8_t b);   // 0x01-0x1F and 0x7F give the pictures drawn for them
uint32_t Cp1252ToUnicode(uint8_t b);  // control bytes and undefined bytes keep their value
void AppendUtf8(std::string &out, uint32_t codePoint);
// Decodes the code point at s[i] and moves i past it; malformed bytes come back as U+FFFD.
uint32_t NextUtf8(const std::string &s, size_t &i);

// Text in a code page to UTF-8 for the clipboard and the host: the bytes below 0x80 stay
// ASCII (the OEM pictures for control bytes are for drawing only). Appends the n bytes at s
// to out in one pass, from a table of each byte's UTF-8; with lfLines, CR LF becomes LF.
enum class CodePage { kAnsi, kOem };
void AppendAsUtf8(std::string &out, const char *s, size_t n, CodePage page, bool lfLines = false);

}  // namespace plat
