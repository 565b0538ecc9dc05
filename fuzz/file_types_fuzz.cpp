// The file types reader over arbitrary QUEN.INI contents: the "Special Types" list (at most 100
// entries of at most four lower-case characters) and the look-up of an extension, whose
// answer is a record read from the type's own section or all zero.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_util.h"
#include "fuzz/kernel_setup.h"
#include "viewer/file_types.h"

namespace {

std::string s_windir;

void LookUp(const char *extension) {
    FileTypeInfo info;
    std::memset(&info, 0x5A, sizeof info);
    BOOL found = FindFileType(extension, &info);
    if (found != 0 && found != 1) std::abort();
    if (!found) {
        FileTypeInfo zero{};
        if (std::memcmp(&info, &zero, sizeof info) != 0) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool s_ready = (s_windir = fuzz::ConfigureTempKernel("types"), true);
    (void)s_ready;
    fuzz::WriteFile(s_windir + "/QUEN.INI", data, size);
    int n = LoadTypeList();
    if (n < 0 || n > 100 || n != TypeListCount()) std::abort();
    for (int i = 0; i < n; ++i) {
        const char *e = TypeListEntry(i);
        size_t len = std::strlen(e);
        if (len > 4) std::abort();
        for (size_t k = 0; k < len; ++k)
            if (std::isupper((unsigned char)e[k])) std::abort();
        LookUp(e);
    }
    for (const char *ext : {"txt", "LOG", ".c", "", "t*"}) LookUp(ext);
    ClearTypeList();
    return 0;
}
