// The resource script compiler: every statement kind, the preprocessor, errors with FILE:LINE,
// the quen_rc tool (generated source, depfile, failing on errors) and the module registered
// at start by the generated source.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "common/temp_drive.h"
#include "platform/rc/resources.h"

namespace {

// Checks the resource script compiler from text to registered module. Most tests parse either the
// shared fixture full.rc or a short in-memory script into an rc::Module and look at its maps,
// whose keys are upper-case names or "#" with the number. The registry tests then look resources
// up in the module registered for the program, and the tool tests run quen_rc as a separate
// process and read the files it writes. The registered module is shared by the whole process, so a
// test that replaces it must hold a SavedModule.
const std::string kFixtures = std::string(QUEN_SOURCE_DIR) + "/tests/platform/rc/fixtures";

// Binary mode keeps every byte, so the same helper serves icons and bitmaps. A file that cannot be
// opened reads as an empty string rather than an error.
std::string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<unsigned char> ReadBytes(const std::string &path) {
    std::string s = ReadText(path);
    return std::vector<unsigned char>(s.begin(), s.end());
}

// This overload takes a folder instead of a reader, and includes and resource files are found from
// there. The path given as second argument is the one error messages start with.
std::unique_ptr<rc::Module> ParseFull(std::string &error) {
    return rc::ParseScript(ReadText(kFixtures + "/full.rc"), kFixtures + "/full.rc", kFixtures,
                           error);
}

// Parses text with in-memory files.
std::unique_ptr<rc::Module> ParseMem(const std::string &text, std::string &error,
                                     std::map<std::string, std::string> files = {}) {
    // The map is captured by value, so the reader does not depend on the parameter's lifetime.
    // Names are looked up exactly as the parser passes them, without the script's folder: "bad.h"
    // is found here, though errors in it are reported as app/bad.h. Returning false is how a
    // missing file is simulated.
    rc::FileReader reader = [files](const std::string &rel, std::vector<unsigned char> &out) {
        auto it = files.find(rel);
        if (it == files.end()) return false;
        out.assign(it->second.begin(), it->second.end());
        return true;
    };
    return rc::ParseScript(text, "app/test.rc", reader, error);
}

// Keeps the registered module (the one from the generated source) across a test that replaces it.
struct SavedModule {
    std::unique_ptr<rc::Module> saved;
    SavedModule() {
        // A deep copy is taken because registering another module replaces the current one, and a
        // kept pointer would not survive that.
        if (rc::ProgramModule()) saved = std::make_unique<rc::Module>(*rc::ProgramModule());
    }
    // If no module was registered at the start, saved is null and registering it clears the
    // registry again.
    ~SavedModule() { rc::RegisterModule(std::move(saved)); }
};

TEST(RcScript, MenusWithPopupsOptionsAndEscapes) {
    std::string error;
    auto m = ParseFull(error);
    ASSERT_TRUE(m) << error;
    // The menu is stored under its upper-case name, which is what lets the registry find it in any
    // case.
    ASSERT_EQ(m->menus.count("QUENMENU"), 1u);
    const auto &items = m->menus.at("QUENMENU").items;
    // The sizes are asserted before indexing, so a short list ends the test instead of reading
    // past its end.
    ASSERT_EQ(items.size(), 3u);

    const auto &file = items[0];
    EXPECT_EQ(file.text, "&File");
    EXPECT_EQ(file.flags, (UINT)MF_POPUP);
    ASSERT_EQ(file.popup.size(), 3u);
    EXPECT_EQ(file.popup[0].text, "&Open/Dir...\tCtrl+O");
    EXPECT_EQ(file.popup[0].id, 101u);  // from the included header
    EXPECT_EQ(file.popup[0].flags, 0u);
    EXPECT_EQ(file.popup[1].flags, (UINT)MF_SEPARATOR);
    EXPECT_TRUE(file.popup[1].text.empty());
    EXPECT_EQ(file.popup[2].text, "E&xit  QUEN\tAlt+F4");
    EXPECT_EQ(file.popup[2].flags, (UINT)MF_GRAYED);

    const auto &view = items[1];
    // Options add to the flag that marks a popup; they do not replace it.
    EXPECT_EQ(view.flags, (UINT)(MF_POPUP | MF_HELP));
    ASSERT_EQ(view.popup.size(), 2u);
    EXPECT_EQ(view.popup[0].flags, (UINT)(MF_CHECKED | MF_DISABLED));
    EXPECT_EQ(view.popup[1].text, "Say \"hi\"");
    EXPECT_EQ(view.popup[1].flags, (UINT)MF_MENUBREAK);

    EXPECT_EQ(items[2].id, 300u);
    EXPECT_EQ(items[2].flags, (UINT)MF_HELP);
    EXPECT_TRUE(items[2].popup.empty());
}

TEST(RcScript, AcceleratorForms) {
    std::string error;
    auto m = ParseFull(error);
    ASSERT_TRUE(m) << error;
    const auto &t = m->accelerators.at("QUENMENU");
    // The table follows the order of the script, as entries are compared by position. A quoted key
    // without VIRTKEY keeps its case, so "a" stays 97, while a caret subtracts 64 from the
    // capital: "^C" is 67 - 64 = 3.
    struct Expect {
        WORD key, cmd;
        BYTE flags;
    } expected[] = {
        {3, 220, 0},    // "^C": the control code
        {'a', 221, 0},  // ASCII "a"
        {'A', 222, rc::kAccelVirtKey | rc::kAccelControl | rc::kAccelShift},  // VIRTKEY "a" = 'A'
        {VK_F1, 300, rc::kAccelVirtKey},
        {VK_INSERT, 220, rc::kAccelVirtKey | rc::kAccelControl | rc::kAccelNoInvert},
        {VK_F4, 103, rc::kAccelVirtKey | rc::kAccelAlt},
        {65, 223, 0},
    };
    ASSERT_EQ(t.size(), std::size(expected));
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].key, expected[i].key) << "entry " << i;
        EXPECT_EQ(t[i].cmd, expected[i].cmd) << "entry " << i;
        EXPECT_EQ(t[i].flags, expected[i].flags) << "entry " << i;
    }
}

TEST(RcScript, DialogTemplateAndControlDefaults) {
    std::string error;
    auto m = ParseFull(error);
    ASSERT_TRUE(m) << error;
    const auto &d = m->dialogs.at("EDITORBOX");
    EXPECT_EQ(d.caption, "Launch");
    // DS_SETFONT goes with the font name and size checked below; dialog #42, which has no font,
    // lacks the flag.
    EXPECT_EQ(d.style, (DWORD)(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT));
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.y, 20);
    EXPECT_EQ(d.cx, 200);
    EXPECT_EQ(d.cy, 100);
    EXPECT_EQ(d.fontName, "Helv");
    EXPECT_EQ(d.fontPoints, 8);

    // Every control is expected to have these two bits, so the table spells out only what each
    // statement adds.
    const DWORD cv = WS_CHILD | WS_VISIBLE;
    // The styles are compared whole, so a default that is missing or one too many fails the entry.
    // The class, text and id tell which statement an entry belongs to, and the order is that of
    // the script.
    struct Expect {
        const char *cls;
        const char *text;
        int id;
        DWORD style;
        DWORD exStyle;
    } expected[] = {
        {"static", "&Program Name", -1, cv | SS_LEFT | WS_GROUP, 0},
        {"edit", "", 911, cv | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
        {"static", "centred", 77, cv | SS_CENTER | WS_GROUP, 0},
        {"static", "right", 78, cv | SS_RIGHT, 0},  // NOT WS_GROUP removes a default
        {"button", "&Cancel", IDCANCEL, cv | BS_PUSHBUTTON | WS_TABSTOP, 0},
        {"button", "&OK", IDOK, cv | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
        {"button", "chk", 1, cv | BS_CHECKBOX | WS_TABSTOP, 0},
        {"button", "auto", 2, cv | BS_AUTOCHECKBOX, 0},
        {"button", "r1", 3, cv | BS_RADIOBUTTON | WS_TABSTOP | WS_GROUP, 0},
        {"button", "r2", 4, cv | BS_AUTORADIOBUTTON | WS_TABSTOP, 0},
        {"button", "&Group", 5, cv | BS_GROUPBOX, 0},
        {"listbox", "", 6, cv | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | LBS_SORT | WS_TABSTOP, 0},
        {"combobox", "", 7, cv | CBS_SIMPLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0},
        {"scrollbar", "", 8, cv | SBS_HORZ, 0},
        {"static", "PgmIcon", 9, cv | SS_ICON, 0},
        {"static", "PgmIcon", 10, cv | SS_ICON, 0},
        {"QuenBar", "custom", 912, cv | WS_BORDER | 0x0004, 0},
        {"button", "", 11, cv | BS_AUTOCHECKBOX | WS_TABSTOP, WS_EX_TRANSPARENT},
    };
    ASSERT_EQ(d.items.size(), std::size(expected));
    for (size_t i = 0; i < d.items.size(); ++i) {
        const auto &it = d.items[i];
        EXPECT_EQ(it.className, expected[i].cls) << "item " << i;
        EXPECT_EQ(it.text, expected[i].text) << "item " << i;
        EXPECT_EQ(it.id, expected[i].id) << "item " << i;
        // The style is printed in hexadecimal as well, since single bits are hard to see in the
        // decimal values of the failure message.
        EXPECT_EQ(it.style, expected[i].style) << "item " << i << " " << std::hex << it.style;
        EXPECT_EQ(it.exStyle, expected[i].exStyle) << "item " << i;
    }
    // Item 1 is the edit control with id 911, the second row of the table; positions are checked
    // for a few items only.
    EXPECT_EQ(d.items[1].x, 70);
    EXPECT_EQ(d.items[1].y, 4);
    EXPECT_EQ(d.items[1].cx, 120);
    EXPECT_EQ(d.items[1].cy, 12);
    // Items 15 and 16 are the second icon, id 10, and the QuenBar control. Changing the order of
    // controls in the fixture means changing these indexes too.
    EXPECT_EQ(d.items[15].cx, 16);
    EXPECT_EQ(d.items[16].x, 1);
    EXPECT_EQ(d.items[16].cy, 4);

    // A numbered dialog without STYLE gets the default style; expressions in the position.
    const auto &n = m->dialogs.at("#42");
    EXPECT_EQ(n.style, (DWORD)(WS_POPUP | WS_BORDER | WS_SYSMENU));
    EXPECT_EQ(n.cx, 60);
    EXPECT_EQ(n.cy, 40);
    EXPECT_TRUE(n.items.empty());
    EXPECT_TRUE(n.fontName.empty());

    const auto &c = m->dialogs.at("CLASSBOX");
    EXPECT_EQ(c.className, "QuenDlgClass");
    EXPECT_EQ(c.menu, "QUENMENU");
    EXPECT_EQ(c.style, (DWORD)WS_CHILD);
}

TEST(RcScript, StringTableAndFiles) {
    std::string error;
    auto m = ParseFull(error);
    ASSERT_TRUE(m) << error;
    // The escapes must already be converted to a real tab and newline in the stored text.
    EXPECT_EQ(m->strings.at(1), "one\ttab\nline");
    EXPECT_EQ(m->strings.at(2), "two \"quoted\" AA");
    EXPECT_EQ(m->strings.at(77), "local");
    // Resource files are stored byte for byte, so they compare equal to the file on disk.
    EXPECT_EQ(m->icons.at("PGMICON"), ReadBytes(kFixtures + "/app.ico"));
    EXPECT_EQ(m->cursors.at("#5"), ReadBytes(kFixtures + "/arrow.cur"));
    EXPECT_EQ(m->bitmaps.at("TOFBITMAP"), ReadBytes(kFixtures + "/tile.bmp"));
}

TEST(RcScript, ConditionalsAndDefines) {
    std::string error;
    // B expands to (3 * 2), so the first table stores its text under id 6 and the #if is true. C
    // is undefined again, so the #error line is skipped, and the broken line after #else must not
    // be parsed at all.
    auto m = ParseMem(
        "#define A 3\n#define B (A * 2)\n#define C 1\n#undef C\n"
        "#ifdef C\n#error C is gone\n#endif\n"
        "#ifndef C\nSTRINGTABLE BEGIN B, \"six\" END\n#endif\n"
        "#if B == 6 && !defined C\nSTRINGTABLE BEGIN 7 \"seven\" END\n#else\nsyntax error "
        "here\n#endif\n",
        error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->strings.at(6), "six");
    EXPECT_EQ(m->strings.at(7), "seven");
}

TEST(RcScript, ErrorsNameFileAndLine) {
    const std::map<std::string, std::string> files = {
        {"bad.h", "#define OK 1\n#if\n"},
        {"good.h", "#define X 5\n"},
        {"fake.ico", "not an icon"},
    };
    // The place is matched as the start of the error and the message anywhere in it. An unclosed
    // #ifdef or comment is reported at the line where it opens, but a missing END at the line
    // where the text runs out.
    struct Case {
        const char *script;
        const char *where;
        const char *message;
    } cases[] = {
        {"\n\nFoo WIDGET BEGIN END\n", "app/test.rc:3:", "unknown resource type 'WIDGET'"},
        {"M MENU\nBEGIN\n  MENUITEM \"x\" 5\nEND\n", "app/test.rc:3:", "expected ','"},
        {"D DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", NOPE, 1, 2, 3, 4\nEND\n",
         "app/test.rc:3:", "undefined symbol 'NOPE'"},
        {"STRINGTABLE BEGIN\n 1, \"open\nEND\n", "app/test.rc:2:", "unterminated string"},
        {"M MENU\nBEGIN\n  MENUITEM \"x\", 1\n", "app/test.rc:4:", "missing END of menu"},
        {"#include \"nothere.h\"\n", "app/test.rc:1:", "cannot open include file 'nothere.h'"},
        {"#include \"bad.h\"\n", "app/bad.h:2:", "#if needs an expression"},
        {"#include \"good.h\"\nA ACCELERATORS BEGIN\n \"ab\", X\nEND\n",
         "app/test.rc:3:", "one character"},
        {"A ACCELERATORS BEGIN\n \"^C\", 1, VIRTKEY\nEND\n", "app/test.rc:2:", "cannot be VIRTKEY"},
        {"D DIALOG 0,0,1,1 BEGIN END\n\nd DIALOG 0,0,1,1 BEGIN END\n",
         "app/test.rc:3:", "duplicate dialog"},
        {"I ICON missing.ico\n", "app/test.rc:1:", "cannot read file 'missing.ico'"},
        {"\nI ICON \"fake.ico\"\n", "app/test.rc:2:", "not an icon"},
        {"#ifdef X\n", "app/test.rc:1:", "missing #endif"},
        {"D DIALOG 0,0,1,1\nSTYLE WS_POPUP\nBEGIN\n  WIDGET 1, 2, 3, 4, 5\nEND\n",
         "app/test.rc:4:", "unknown control statement 'WIDGET'"},
        {"/* never closed\n\n", "app/test.rc:1:", "unterminated comment"},
        {"M MENU BEGIN MENUITEM \"a\", 1, SHINY END\n", "app/test.rc:1:", "unknown menu option"},
    };
    for (const auto &c : cases) {
        std::string error;
        auto m = ParseMem(c.script, error, files);
        EXPECT_FALSE(m) << c.script;
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.script << " -> " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.script << " -> " << error;
    }
}

TEST(RcRegistry, LookupsAreCaseInsensitiveAndByNumber) {
    // Declared before any registration, so the original module is copied in time and comes back
    // even if an ASSERT ends the test early.
    SavedModule keep;
    std::string error;
    auto m = ParseFull(error);
    ASSERT_TRUE(m) << error;
    rc::RegisterModule(std::move(m));
    EXPECT_NE(rc::FindMenu("quenmenu"), nullptr);
    EXPECT_NE(rc::FindAccelerators("QuenMenu"), nullptr);
    EXPECT_NE(rc::FindDialog("editorBOX"), nullptr);
    // The integer form and the string "#42" must reach the same entry.
    EXPECT_NE(rc::FindDialog(MAKEINTRESOURCE(42)), nullptr);
    EXPECT_NE(rc::FindDialog("#42"), nullptr);
    EXPECT_EQ(rc::FindDialog("#43"), nullptr);
    EXPECT_EQ(rc::FindDialog("NoSuchBox"), nullptr);
    EXPECT_NE(rc::FindFile(rc::FileKind::Icon, "pgmicon"), nullptr);
    EXPECT_EQ(rc::FindFile(rc::FileKind::Bitmap, "pgmicon"), nullptr);  // kinds are separate
    EXPECT_NE(rc::FindFile(rc::FileKind::Cursor, MAKEINTRESOURCE(5)), nullptr);
    // Registering null empties the registry, and lookups then return null instead of failing.
    rc::RegisterModule(nullptr);
    EXPECT_EQ(rc::FindMenu("QuenMenu"), nullptr);
}

// The generated source linked into this test registered full.rc before main.
TEST(RcEmbedded, ModuleRegisteredAtStart) {
    const rc::Module *m = rc::ProgramModule();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(rc::FindDialog("EditorBox"), nullptr);
    // The count equals the 18 rows of the control table in the dialog test, so a control added to
    // the fixture changes both.
    EXPECT_EQ(rc::FindDialog("EditorBox")->items.size(), 18u);
    ASSERT_NE(rc::FindFile(rc::FileKind::Bitmap, "TOFBitmap"), nullptr);
    EXPECT_EQ(*rc::FindFile(rc::FileKind::Bitmap, "TOFBitmap"), ReadBytes(kFixtures + "/tile.bmp"));
    EXPECT_EQ(m->strings.at(77), "local");  // needs the embedded header's defines
}

// Every field of a module in one text, so two modules compare with one message.
std::string Describe(const rc::Module &m) {
    std::ostringstream o;
    // A lambda held by auto cannot call itself by name, so the type is written out. The depth
    // becomes the indent, which makes an item inside a popup read differently from one beside it.
    std::function<void(const std::vector<rc::MenuItem> &, int)> items =
        [&](const std::vector<rc::MenuItem> &list, int depth) {
            for (const rc::MenuItem &it : list) {
                o << std::string(size_t(depth), ' ') << it.text << "|" << it.id << "|" << it.flags
                  << "\n";
                items(it.popup, depth + 1);
            }
        };
    for (const auto &[key, menu] : m.menus) {
        o << "menu " << key << "\n";
        items(menu.items, 1);
    }
    for (const auto &[key, list] : m.accelerators) {
        o << "accelerators " << key << "\n";
        // The flags are a byte and would print as a character, so they are converted to int.
        for (const rc::Accelerator &a : list)
            o << " " << a.key << "|" << a.cmd << "|" << int(a.flags) << "\n";
    }
    for (const auto &[key, d] : m.dialogs) {
        o << "dialog " << key << "|" << d.caption << "|" << d.style << "|" << d.exStyle << "|"
          << d.x << "," << d.y << "," << d.cx << "," << d.cy << "|" << d.fontName << "|"
          << d.fontPoints << "|" << d.menu << "|" << d.className << "\n";
        for (const rc::DialogItem &it : d.items)
            o << " " << it.className << "|" << it.text << "|" << it.id << "|" << it.style << "|"
              << it.exStyle << "|" << it.x << "," << it.y << "," << it.cx << "," << it.cy << "\n";
    }
    for (const auto &[id, text] : m.strings) o << "string " << id << "|" << text << "\n";
    for (const auto *files : {&m.icons, &m.cursors, &m.bitmaps})
        for (const auto &[key, bytes] : *files)
            o << "file " << key << "|" << std::string(bytes.begin(), bytes.end()) << "\n";
    return o.str();
}

// The module the generated source builds at start is the one the script parses to.
TEST(RcEmbedded, BuiltModuleIsTheParsedScript) {
    const rc::Module *m = rc::ProgramModule();
    ASSERT_NE(m, nullptr);
    std::string error;
    auto parsed = ParseFull(error);
    ASSERT_NE(parsed, nullptr) << error;
    // One text comparison covers all the fields Describe writes; a field added to the module has
    // to be added there to be compared.
    EXPECT_EQ(Describe(*m), Describe(*parsed));
    // Two empty modules would also describe alike, so the match counts only if there is something
    // in them.
    EXPECT_FALSE(m->dialogs.empty());
    EXPECT_FALSE(m->menus.empty());
}

// Runs quen_rc; returns the exit status and fills err with its standard error.
int RunTool(const std::string &args, std::string &err) {
    // A file of its own per call: ctest runs the tool tests in parallel.
    char errTmpl[] = "/tmp/quen_rc_err_XXXXXX";
    // mkstemp is used for the unique name it reserves; the shell's redirection opens the file
    // again, so the descriptor is closed at once.
    int fd = mkstemp(errTmpl);
    if (fd < 0) return -1;
    close(fd);
    std::string errFile = errTmpl;
    std::string cmd =
        std::string(QUEN_BINARY_DIR) + "/platform/rc/quen_rc " + args + " 2>" + errFile;
    int status = std::system(cmd.c_str());
    err = ReadText(errFile);
    unlink(errTmpl);
    // Only a normal exit has a status to return. A tool killed by a signal gives -1, which no test
    // expects, as does a failure to create the error file.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RcTool, WritesSourceAndDepfile) {
    quen_test::TempFolder folder;
    ASSERT_TRUE(folder.make("rc"));
    std::string dir = folder.str();
    std::string err;
    // The arguments are the script, the generated source and the depfile, in that order; the last
    // one may be left out, as the failure test does.
    ASSERT_EQ(RunTool(kFixtures + "/full.rc " + dir + "/out.cpp " + dir + "/out.d", err), 0) << err;
    std::string src = ReadText(dir + "/out.cpp");
    // The source builds the parsed resources: no script text is parsed at start.
    EXPECT_NE(src.find("rc::RegisterModule"), std::string::npos);
    // The generated code uses the same upper-case keys as the parser, so lookups behave alike for
    // both.
    EXPECT_NE(src.find("m->dialogs[\"EDITORBOX\"]"), std::string::npos);
    EXPECT_NE(src.find("m->bitmaps[\"TOFBITMAP\"]"), std::string::npos);
    EXPECT_EQ(src.find("ParseScript"), std::string::npos);
    std::string dep = ReadText(dir + "/out.d");
    // The script, the header it includes and each resource file must be listed, or a change to one
    // of them would not trigger a rebuild.
    for (const char *f : {"/full.rc", "/inc/ids.h", "/app.ico", "/arrow.cur", "/tile.bmp"})
        EXPECT_NE(dep.find(kFixtures + f), std::string::npos) << f << " in " << dep;
}

TEST(RcTool, SyntaxErrorFailsWithFileAndLine) {
    quen_test::TempFolder folder;
    ASSERT_TRUE(folder.make("rc"));
    std::string dir = folder.str();
    {
        // The inner block closes the stream, so the script is on disk before the tool reads it.
        std::ofstream bad(dir + "/bad.rc");
        bad << "// fine\nM MENU\nBEGIN\n  MENUITEM \"x\", 1, 2\nEND\n";
    }
    std::string err;
    EXPECT_EQ(RunTool(dir + "/bad.rc " + dir + "/out.cpp", err), 1);
    EXPECT_EQ(err.rfind(dir + "/bad.rc:4: error:", 0), 0u) << err;
    EXPECT_FALSE(std::ifstream(dir + "/out.cpp").good());  // nothing written on failure
}

}  // namespace
