// Scripts the fuzzer found: a failure always names the script's file and line, even when an
// include name holds a zero byte.
#include <gtest/gtest.h>

#include <string>

#include "platform/rc/resources.h"

namespace {

TEST(ScriptInput, IncludeNameWithZeroByteFailsWithItsPlace) {
    // Every file reads as an empty header, so only the name can make the include fail.
    rc::FileReader reader = [](const std::string &, std::vector<unsigned char> &out) {
        out.clear();
        return true;
    };
    const std::string scripts[] = {
        std::string("#include \"id\0v.h\"\n", 18),
        std::string("\n#include <a\0>\nX MENU\nBEGIN\nEND\n", 32),
    };
    const int lines[] = {1, 2};
    for (int i = 0; i < 2; ++i) {
        std::string error;
        auto module = rc::ParseScript(scripts[i], "fuzz.rc", reader, error);
        EXPECT_EQ(module, nullptr);
        EXPECT_EQ(error.rfind("fuzz.rc:" + std::to_string(lines[i]) + ": ", 0), 0u) << error;
    }
}

}  // namespace
