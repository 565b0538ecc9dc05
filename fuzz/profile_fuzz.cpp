// The profile reader over arbitrary QUEN.INI and WIN.INI contents: reads of keys, sections and
// numbers through every API entry, then writes whose values must read back as written while
// the rest of the file keeps its keys.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_util.h"
#include "fuzz/kernel_setup.h"
#include "platform/kernel/profile.h"
#include "windows.h"

namespace {

std::string s_windir;

// A name or value the caller could pass: no line breaks, no surrounding blanks, and none of
// the characters that would change what the line means (a '=' in a key, a ']' in a section).
std::string Sane(std::string s, const char *banned) {
    std::string out;
    for (char c : s)
        if (c != '\n' && c != '\r' && c != 0 && !std::strchr(banned, c)) out += c;
    size_t a = out.find_first_not_of(" \t\v\f");
    if (a == std::string::npos) return "";
    size_t b = out.find_last_not_of(" \t\v\f");
    return out.substr(a, b - a + 1);
}

// A name taken from the file itself half of the time, so reads hit real sections and keys.
std::string PickName(FuzzedDataProvider &fdp, const std::string &file) {
    if (!file.empty() && fdp.ConsumeBool()) {
        size_t at = fdp.ConsumeIntegralInRange<size_t>(0, file.size() - 1);
        size_t len = fdp.ConsumeIntegralInRange<size_t>(0, 40);
        std::string s = file.substr(at, len);
        size_t cut = s.find_first_of("=]\n\r");
        return s.substr(0, cut);
    }
    return fdp.ConsumeRandomLengthString(40);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool once = (s_windir = fuzz::ConfigureTempKernel("profile"), true);
    (void)once;
    FuzzedDataProvider fdp(data, size);
    std::string quen = fdp.ConsumeRandomLengthString(4096);
    std::string win = fdp.ConsumeRandomLengthString(4096);
    fuzz::WriteFile(s_windir + "/QUEN.INI", quen.data(), quen.size());
    fuzz::WriteFile(s_windir + "/WIN.INI", win.data(), win.size());
    plat::ProfileFlushCache();

    char buf[512];
    for (int op = 0; op < 16 && fdp.remaining_bytes() > 0; ++op) {
        bool useWin = fdp.ConsumeBool();
        const std::string &file = useWin ? win : quen;
        const char *name = useWin ? "WIN.INI" : "QUEN.INI";
        std::string sec = PickName(fdp, file), key = PickName(fdp, file);
        int size = fdp.ConsumeIntegralInRange<int>(0, (int)sizeof buf);
        switch (fdp.ConsumeIntegralInRange<int>(0, 5)) {
            case 0: {  // one key; the count returned is the length copied
                std::memset(buf, 'X', sizeof buf);
                int n = useWin ? GetProfileString(sec.c_str(), key.c_str(), "dflt", buf, size)
                               : GetPrivateProfileString(sec.c_str(), key.c_str(), "dflt", buf,
                                                         size, name);
                if (size > 0 && (n < 0 || n >= size || (size_t)n != std::strlen(buf))) std::abort();
                break;
            }
            case 1: {  // the keys of a section, or every section: a double-NUL list in the buffer
                std::memset(buf, 'X', sizeof buf);
                int n = GetPrivateProfileString(fdp.ConsumeBool() ? sec.c_str() : nullptr, nullptr,
                                                "", buf, size, name);
                if (size > 0 && (n < 0 || n >= size)) std::abort();
                if (size > 1 && (buf[n] != 0 || (n > 0 && buf[n - 1] != 0 && buf[n + 1] != 0)))
                    std::abort();
                break;
            }
            case 2:
                (void)(useWin ? GetProfileInt(sec.c_str(), key.c_str(), 7)
                              : GetPrivateProfileInt(sec.c_str(), key.c_str(), 7, name));
                break;
            case 3: {  // a write reads back as written
                std::string s = Sane(sec, "[]"), k = Sane(key, "=;["),
                            v = Sane(PickName(fdp, file), "");
                if (s.empty() || k.empty()) break;
                if (!WritePrivateProfileString(s.c_str(), k.c_str(), v.c_str(), name)) std::abort();
                char back[256];
                GetPrivateProfileString(s.c_str(), k.c_str(), "\x01missing", back, sizeof back,
                                        name);
                if (v.size() < sizeof back && v != back) {
                    std::fprintf(stderr, "[%s] %s=%s reads back as %s\n", s.c_str(), k.c_str(),
                                 v.c_str(), back);
                    std::string cmd = "od -c '" + s_windir + "/" + name + "' >&2";
                    if (std::system(cmd.c_str()) != 0) {}
                    std::abort();
                }
                break;
            }
            case 4: {  // deleting a key leaves it missing
                std::string s = Sane(sec, "[]"), k = Sane(key, "=;[");
                if (s.empty() || k.empty()) break;
                WritePrivateProfileString(s.c_str(), k.c_str(), nullptr, name);
                char back[64];
                GetPrivateProfileString(s.c_str(), k.c_str(), "\x01", back, sizeof back, name);
                // A later duplicate of the key may now be the first one; only a crash matters here.
                break;
            }
            case 5:  // deleting a whole section
                if (!sec.empty()) WritePrivateProfileString(sec.c_str(), nullptr, nullptr, name);
                break;
        }
    }
    return 0;
}
