// The wildcard matcher and its pattern checker over random pattern and text pairs with random
// limits. The text is copied into a buffer of exactly the limit's size (no terminator when the
// limit falls inside it), so a read past the limit is caught by the address checker.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/find_pattern.h"
#include "search/matcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    std::string pattern = fdp.ConsumeRandomLengthString(120);  // stops at no NUL: c_str() ends it
    pattern = pattern.c_str();
    bool fold = fdp.ConsumeBool();
    int limitKind = fdp.ConsumeIntegralInRange<int>(0, 3);
    std::vector<char> text = fdp.ConsumeRemainingBytes<char>();

    int error = 12345;
    int ok = CheckPattern(pattern.c_str(), &error);
    if (ok != 0 && ok != 1) std::abort();
    if (ok ? error != 0 : (error > -1 || error < -5)) std::abort();
    (void)LooksLikeRegExp(pattern.c_str());

    // The limit: the text's size, something smaller, zero/negative, or a terminated text with
    // a far limit.
    int limit = (int)text.size();
    std::vector<char> buf(text);
    switch (limitKind) {
        case 0: break;
        case 1:
            limit = text.empty() ? 0 : (int)(text.size() / 2);
            buf.resize((size_t)limit);
            break;
        case 2:
            limit = -(int)(text.size() % 3);
            buf.clear();
            break;
        case 3:
            buf.push_back(0);
            limit = 1 << 30;
            break;
    }
    // A heap block of exactly buf.size() bytes (a vector of 0 has no storage; keep one).
    char *block = (char *)std::malloc(buf.size() ? buf.size() : 1);
    if (!buf.empty()) std::memcpy(block, buf.data(), buf.size());
    const char *end = nullptr;
    int r = MatchHereFold(pattern.c_str(), block, &end, limit, fold);
    if (r != MatchAtEnd && r != MatchMore && r != TextEnded && r != ClassMiss && r != CharMiss &&
        r != BadPattern && r != TooLong)
        std::abort();
    long reach = limit > 0 ? (long)limit : 0;
    if (limitKind == 3) reach = (long)buf.size() - 1;  // up to the terminator
    // A match ends within the text; a miss may step one past a terminator it met.
    bool matched = r == MatchAtEnd || r == MatchMore;
    if (end < block || end - block > reach + (matched ? 0 : 1)) std::abort();
    if (ok && r == BadPattern) std::abort();  // a checked pattern is never reported as bad
    g_findPattern.ignoreCase = fold;
    const char *end2 = nullptr;
    if (MatchHere(pattern.c_str(), block, &end2, limit) != r || end2 != end) std::abort();
    std::free(block);
    return 0;
}
