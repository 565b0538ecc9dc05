// The resource-script compiler over arbitrary scripts. Every file the script names (includes,
// icons, cursors, bitmaps) reads as the second half of the input, so an include may name itself
// or a header of garbage. A script either compiles or gives "FILE:LINE: message".
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/rc/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    std::string script = fdp.ConsumeRandomLengthString(size);
    std::vector<unsigned char> other = fdp.ConsumeRemainingBytes<unsigned char>();
    bool missing = !other.empty() && other[0] == 0xFF;  // every named file missing
    rc::FileReader reader = [&](const std::string &, std::vector<unsigned char> &out) {
        if (missing) return false;
        out = other;
        return true;
    };
    std::string error;
    std::vector<std::string> files;
    auto module = rc::ParseScript(script, "fuzz.rc", reader, error, &files);
    if (!module && error.find(':') == std::string::npos) {  // a failure says where
        std::fprintf(stderr, "error without a place: \"%s\"\n", error.c_str());
        std::abort();
    }
    if (module) {
        for (const auto &[name, items] : module->menus) (void)items.items.size();
        (void)rc::ResourceKey("X");
    }
    return 0;
}
