// Byte-to-Unicode tables for the two character sets faces use: code page 437 (OEM) and
// Windows-1252 (ANSI).
#pragma once

#include <cstdint>
#include <string>

namespace plat::gdi {

uint32_t Cp437ToUnicode(uint8_t b);   // 0x01-0x1F and 0x7F give the pictures drawn for them
uint32_t Cp1252ToUnicode(uint8_t b);  // control bytes and undefined bytes keep their value
void AppendUtf8(std::string &out, uint32_t codePoint);

}  // namespace plat::gdi
