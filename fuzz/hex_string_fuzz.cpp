// The Find dialog's hexadecimal text conversion over random texts: the output never exceeds its
// buffer, the count stays in range, and text the checker accepts converts without a fault.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "search/hex_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    int maxBytes = data[0] % 100;
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    text = text.c_str();
    (void)IsHexFindText(text.c_str());
    // Exactly maxBytes of output space, so a write past it is caught.
    char *out = static_cast<char *>(std::malloc(maxBytes ? maxBytes : 1));
    int truncated = -1;
    int n = ConvertHexText(text.c_str(), out, maxBytes, &truncated);
    if (n < 0 || n > maxBytes || truncated < 0 || truncated > n) std::abort();
    std::free(out);
    return 0;
}
