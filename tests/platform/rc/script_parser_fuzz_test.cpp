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

// Conditions nested without end are refused with their place instead of exhausting the stack;
// a reasonable depth still evaluates, and arithmetic at the edges of the range wraps.
TEST(ScriptInput, ConditionNestingIsBoundedAndArithmeticWraps) {
    rc::FileReader none = [](const std::string &, std::vector<unsigned char> &) { return false; };
    auto parse = [&](const std::string &script, std::string &error) {
        return rc::ParseScript(script, "deep.rc", none, error);
    };
    std::string error;
    for (const char *open : {"(", "-", "!", "~", "1?"}) {
        std::string deep = "\n#if ";
        for (int i = 0; i < 20000; ++i) deep += open;
        deep += "1";
        if (std::string(open) == "(") deep += std::string(20000, ')');
        if (std::string(open) == "1?")
            for (int i = 0; i < 20000; ++i) deep += ":0";
        deep += "\n#endif\n";
        EXPECT_EQ(parse(deep, error), nullptr) << open;
        EXPECT_EQ(error, "deep.rc:2: #if expression nested too deeply") << open;
    }
    std::string fine = "#if " + std::string(60, '(') + "1" + std::string(60, ')') +
                       "\nA MENU\nBEGIN\nEND\n#endif\n";
    auto m = parse(fine, error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->menus.count("A"), 1u);
    const char *edges[] = {
        "#if (-9223372036854775807 - 1) / -1\n#endif\n",
        "#if (-9223372036854775807 - 1) % -1\n#endif\n",
        "#if -(-9223372036854775807 - 1)\n#endif\n",
        "#if 9223372036854775807 + 1\n#endif\n",
        "#if 9223372036854775807 * 3\n#endif\n",
    };
    for (const char *e : edges) EXPECT_NE(parse(e, error), nullptr) << e << error;
}

}  // namespace
