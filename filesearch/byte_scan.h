// The quick byte check's scanning: finding a find string's bytes in a block read from a file,
// with letters A-Z in either case when asked, before any file is loaded into the view.
#pragma once

#include <cstddef>

// Lower-cases the letters A-Z in place (other bytes, those above 0x7F too, stay).
void FoldAsciiCase(unsigned char *p, size_t n);

// A find string prepared for scanning: its bytes (lower-cased when case-blind) and the one
// of them least common in text, which the scan looks for first.
struct ByteNeedle {
    unsigned char bytes[256];
    size_t length = 0;
    size_t rare = 0;  // index of the least common byte
    bool fold = false;
};
// FALSE when text is empty or does not fit.
bool PrepareNeedle(ByteNeedle *needle, const char *text, bool fold);

// Whether the needle stands in the n bytes at p. A case-blind needle whose least common byte
// is not a letter is compared letter-blind in place; otherwise the bytes are folded first
// (FoldAsciiCase, in place) when the needle is case-blind.
bool ContainsNeedle(const ByteNeedle &needle, unsigned char *p, size_t n);
