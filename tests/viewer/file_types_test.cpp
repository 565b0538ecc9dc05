// File types: the type list and the look-up of an extension, the modes a type gives a file on
// open, and the Settings by Type, Extended Char Handling and Tab Stops dialogs.
#include "viewer/file_types.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "common/view_frame.h"
#include "platform/automation/test_harness.h"
#include "viewer/file_type_dialogs.h"
#include "viewer/title_lock.h"
#include "viewer/view_commands.h"
#include "viewer/view_window.h"

namespace {

// Texts of the message boxes put up so far, in order, leaving out yes/no questions. SetUp empties
// it, and the table-driven dialog tests empty it again before each row, so that its size counts
// the messages of one row alone.
std::vector<std::string> s_boxes;
// The low four bits of type hold the button set, so the mask drops icon and default-button flags
// before the comparison. Yes/no questions are answered yes and not recorded, which keeps a
// confirmation from counting as a refusal.
int RecordBox(HWND, LPCSTR text, LPCSTR, UINT type) {
    if ((type & 0x0F) == MB_YESNO || (type & 0x0F) == MB_YESNOCANCEL) return IDYES;
    s_boxes.push_back(text ? text : "");
    return IDOK;
}

// Exact-name matching is the viewer's own fallback; the program installs the wildcard
// matcher, which these tests stand in for with a small one of * and ? only.
BOOL Wild(const char *p, const char *t) {
    // A used-up pattern matches only a used-up text; this ends the recursion.
    if (!*p) return !*t;
    // A star either stands for nothing (step past it) or takes one character and stays. With "t*"
    // and "TXT", t matches T, the star takes X and then T, and both strings end together. The test
    // of *t keeps the second branch from running past the end of the text.
    if (*p == '*') return Wild(p + 1, t) || (*t && Wild(p, t + 1));
    // Setting bit 0x20 folds ASCII capitals to lower case, 'T' (0x54) to 't' (0x74), and leaves
    // digits as they are.
    char a = (char)(*t | 0x20), b = (char)(*p | 0x20);
    return *t && (*p == '?' || a == b) && Wild(p + 1, t + 1);
}

class FileTypesTest : public ::testing::Test {
protected:
    // The harness comes first because Ini and Write take their directories from it.
    void SetUp() override {
        h_ = std::make_unique<plat::test::Harness>();
        quen_test::ResetViewer(64);
        // A fatal gtest failure returns only from the function it happens in, so one raised inside
        // ResetViewer has to be checked for here to stop the set-up.
        if (HasFatalFailure()) return;
        g_fileTypeHooks.match = [](LPCSTR p, LPCSTR t) { return Wild(p, t); };
        plat::test::AnswerMessageBoxes(RecordBox);
        s_boxes.clear();
    }
    // The frame is closed while the harness still exists; h_ is let go last.
    void TearDown() override {
        quen_test::CloseViewFrame();
        h_.reset();
    }
    // Replaces the whole INI file, so nothing from an earlier call in the same test remains. The
    // temporary stream closes at the end of the statement, so the text is written out before the
    // next call reads it. The type list in memory is not touched: a test that opens files must
    // call LoadTypeList afterwards.
    void Ini(const std::string &text) {
        std::ofstream(h_->windowsDir() + "/QUEN.INI", std::ios::binary) << text;
    }
    std::string Key(LPCSTR section, LPCSTR key) {
        char out[64] = "";
        GetPrivateProfileString(section, key, "<none>", out, sizeof out, QUEN_INI);
        return out;
    }
    // Creates the file in the directory that stands for drive C and returns the drive-letter path
    // to open it by.
    std::string Write(const std::string &name, const std::string &text) {
        std::ofstream(h_->driveDir('C') + "/" + name, std::ios::binary) << text;
        return "C:\\" + name;
    }
    // Runs the types dialog modally, feeding it the scripted input lines, and returns the dialog's
    // result. The lines must end by closing the dialog, which is why tests of a refusal add "key
    // Esc".
    int RunTypes(const std::vector<std::string> &lines) {
        return h_->modal([] { return DialogBox(0, "TYPESBOX", 0, (DLGPROC)TYPEDLG); }, lines);
    }
    std::unique_ptr<plat::test::Harness> h_;
};

// Irregular on purpose: the numbering skips 4, names and keys mix upper and lower case, LONGEXT is
// longer than the four characters kept, and [dat] has no hex key.
const char kTypes[] =
    "[Special Types]\n1=LOG\n2=t*\n3=LONGEXT\n5=dat\n6=bin\n"
    "[LOG]\nhex=1\nShowAllChars=1\n"
    "[TXT]\nHex=0\nText=1\ntab=4\nStrip7=1\n"
    "[long]\nhex=0\nBinary=1\nNewLineCR=1\nShowCRLF=1\ntab=-2\n"
    "[dat]\nText=1\n"
    "[bin]\nhex=0\nBinary=1\nNewLineCR=1\nShowCRLF=1\n";

TEST_F(FileTypesTest, TypeListAndLookUp) {
    Ini(kTypes);
    ASSERT_EQ(LoadTypeList(), 5);
    // Sorted, lower case, four characters at most.
    const char *sorted[] = {"bin", "dat", "log", "long", "t*"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(TypeListEntry(i), sorted[i]);
    struct Case {
        const char *ext;
        BOOL found;
        INT16 hex, text, binary, strip, showAll, crNewLine, showCrLf, tab;
    } cases[] = {
        {"log", TRUE, 1, 0, 0, 0, 1, 0, 0, 8},
        {".LOG", TRUE, 1, 0, 0, 0, 1, 0, 0, 8},
        {"TXT", TRUE, 0, 1, 0, 1, 0, 0, 0, 4},   // t* reads TXT's own section
        {"TMP", TRUE, 0, 0, 0, 0, 0, 0, 0, 0},   // t* matches, no section: all zero
        {"LONG", TRUE, 0, 0, 1, 0, 0, 1, 1, 1},  // the entry's first four characters
        {"LONGEXT", FALSE, 0, 0, 0, 0, 0, 0, 0, 0},
        {"dat", TRUE, 0, 0, 0, 0, 0, 0, 0, 0},  // no "hex" key: typed, all zero
        {"xyz", FALSE, 0, 0, 0, 0, 0, 0, 0, 0},
        {"", FALSE, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    // The fields are compared for extensions not found as well, so a miss has to leave them all
    // zero. The tab column shows three cases: no tab key in a section gives 8, tab=-2 gives 1, and
    // a match without a section gives 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ext);
        FileTypeInfo info;
        ASSERT_EQ(FindFileType(c.ext, &info), c.found);
        EXPECT_EQ(info.hex, c.hex);
        EXPECT_EQ(info.text, c.text);
        EXPECT_EQ(info.binary, c.binary);
        EXPECT_EQ(info.strip, c.strip);
        EXPECT_EQ(info.showAll, c.showAll);
        EXPECT_EQ(info.crNewLine, c.crNewLine);
        EXPECT_EQ(info.showCrLf, c.showCrLf);
        EXPECT_EQ(info.tab, c.tab);
    }
    FileTypeInfo info;
    // Without a hex key the section does not count as a definition, so the read fails and its
    // Text=1 is ignored. FindFileType still reports "dat" as found, because the name is in the
    // list.
    EXPECT_FALSE(ReadFileType("dat", &info));
}

TEST_F(FileTypesTest, LockRanges) {
    struct Case {
        INT16 start, end;
        BOOL locked;
        LONG first, last;
    } cases[] = {
        {1, 3, TRUE, 1, 3}, {0, 3, FALSE, 0, 0}, {-2, 3, FALSE, 0, 0},
        {5, 2, TRUE, 5, 5}, {4, 0, TRUE, 4, 4},
    };
    for (const Case &c : cases) {
        FileTypeInfo info{};
        info.lockStart = c.start;
        info.lockEnd = c.end;
        LONG first = 0, last = 0;
        EXPECT_EQ(TypeLockRange(info, &first, &last), c.locked) << c.start << " " << c.end;
        // The range is compared only when there is a lock; the test asks nothing of the two values
        // otherwise.
        if (c.locked) {
            EXPECT_EQ(first, c.first) << c.start;
            EXPECT_EQ(last, c.last) << c.start;
        }
    }
}

TEST_F(FileTypesTest, ModesOnOpen) {
    Ini(kTypes);
    LoadTypeList();
    quen_test::CreateViewFrame(*h_, 1024, 768);
    std::string text = "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n";
    struct Case {
        const char *name;
        BOOL hex, binary, strip, showAll, crNewLine, showCrLf;
        INT16 tab;
    } cases[] = {
        {"A.LOG", TRUE, FALSE, FALSE, TRUE, FALSE, FALSE, 8},
        {"A.TXT", FALSE, FALSE, TRUE, FALSE, FALSE, FALSE, 4},
        {"A.TMP", FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, 1},
        {"A.LON", FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, 1},  // LON is not "long"
        {"A.BIN", FALSE, TRUE, FALSE, FALSE, TRUE, TRUE, 8},
    };
    // The files open one after another in the same frame, so each row also checks that the earlier
    // type's modes are gone: A.TMP must come up without the strip mode that A.TXT set. Its tab of
    // 0 from the look-up becomes 1 in the view.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(OpenViewWindow(Write(c.name, text).c_str(), 0, FALSE), 1);
        h_->pump();
        EXPECT_EQ(g_viewModes.hex, c.hex);
        EXPECT_EQ(g_viewModes.binary, c.binary);
        EXPECT_EQ(g_viewModes.stripBit7, c.strip);
        EXPECT_EQ(g_viewModes.showAll, c.showAll);
        EXPECT_EQ(g_viewModes.crNewLine, c.crNewLine);
        EXPECT_EQ(g_view.look.showCrLf, c.showCrLf);
        EXPECT_EQ(g_viewModes.tabSize, c.tab);
    }
}

TEST_F(FileTypesTest, AutoLockOnOpen) {
    Ini("[Special Types]\n1=hdr\n[hdr]\nhex=0\nLockStart=1\nLockEnd=3\n");
    LoadTypeList();
    quen_test::CreateViewFrame(*h_, 1024, 768);
    // The title pane is a window of this class, so the class must be registered before the open
    // that locks the lines.
    WNDCLASS tc{};
    tc.lpfnWndProc = QUENTITLEWNDPROC;
    tc.lpszClassName = TITLE_CLASS;
    RegisterClass(&tc);
    ASSERT_EQ(OpenViewWindow(Write("A.HDR", "1\r\n2\r\n3\r\n4\r\n5\r\n").c_str(), 0, FALSE), 1);
    h_->pump();
    EXPECT_TRUE(g_view.titleLock.titlePane);
    EXPECT_EQ(g_view.titleLock.titleFirstLine, 1);
    EXPECT_EQ(g_view.titleLock.titleLines, 3);
    EXPECT_EQ(g_file.topLine, 4);
}

TEST_F(FileTypesTest, NewTypeFromTheDialogTakesTheFirstFreeNumber) {
    Ini("[Special Types]\n1=TXT\n3=dat\n[TXT]\nhex=0\nText=1\n[dat]\nhex=0\nBinary=1\n");
    // Numbers 1 and 3 are taken, so the new type must go in at 2. Alt+X picks Hex and Enter
    // accepts.
    EXPECT_EQ(RunTypes({"type log", "key Alt+X", "key Enter"}), IDOK);
    EXPECT_TRUE(s_boxes.empty());
    EXPECT_EQ(Key(SPECIAL_TYPES_SECTION, "2"), "log");
    EXPECT_EQ(Key(SPECIAL_TYPES_SECTION, "3"), "dat");  // not overwritten
    const char *zero[] = {"Text",     "Binary", "NewLineCR", "ShowAllChars",
                          "ShowCRLF", "Strip7", "LockStart", "LockEnd"};
    EXPECT_EQ(Key("log", "Hex"), "1");
    for (const char *k : zero) EXPECT_EQ(Key("log", k), "0") << k;
    EXPECT_EQ(Key("log", "tab"), "8");
    // LoadTypeList is not called here, so the count and the look-up show that the dialog also
    // brought the list in memory up to date.
    EXPECT_EQ(TypeListCount(), 3);
    FileTypeInfo info;
    EXPECT_TRUE(FindFileType("LOG", &info));
    EXPECT_EQ(info.hex, 1);
}

// The UTF-8 key: written only for a type that has it checked, taken away when unchecked, and
// opening the type's files decoded.
TEST_F(FileTypesTest, Utf8KeyOnlyWhenSet) {
    // The dialog shows the first type, log, without the key.
    Ini("[Special Types]\n1=log\n2=md\n[log]\nhex=1\n[md]\nhex=0\nText=1\nUTF8=1\n");
    LoadTypeList();
    EXPECT_EQ(RunTypes({"type txt", "key Alt+T", "key Enter"}), IDOK);
    EXPECT_EQ(Key("txt", "Text"), "1");
    EXPECT_EQ(Key("txt", "UTF8"), "<none>");
    EXPECT_EQ(RunTypes({"type jsn", "key Alt+T", "key Alt+8", "key Enter"}), IDOK);
    EXPECT_EQ(Key("jsn", "UTF8"), "1");
    // A type shown with the key checked and unchecked: the key goes, the rest stays.
    Ini("[Special Types]\n1=md\n[md]\nhex=0\nText=1\nUTF8=1\n");
    LoadTypeList();
    // No extension is typed, so the dialog acts on md, the type it shows, and Alt+8 clears the box
    // that UTF8=1 had checked.
    EXPECT_EQ(RunTypes({"key Alt+8", "key Enter"}), IDOK);
    EXPECT_EQ(Key("md", "UTF8"), "<none>");
    EXPECT_EQ(Key("md", "Text"), "1");

    Ini("[Special Types]\n1=md\n2=jsn\n[md]\nhex=0\nText=1\n[jsn]\nhex=0\nUTF8=1\n");
    LoadTypeList();
    quen_test::CreateViewFrame(*h_, 1024, 768);
    ASSERT_EQ(OpenViewWindow(Write("A.JSN", "{}\r\n").c_str(), 0, FALSE), 1);
    h_->pump();
    EXPECT_TRUE(g_view.look.utf8);
    // Opened second on purpose: the view is still decoding from A.JSN, and a type without the key
    // must turn that off.
    ASSERT_EQ(OpenViewWindow(Write("A.MD", "# x\r\n").c_str(), 0, FALSE), 1);
    h_->pump();
    EXPECT_FALSE(g_view.look.utf8);
}

TEST_F(FileTypesTest, DialogRefusals) {
    Ini("[Special Types]\n1=TXT\n[TXT]\nhex=0\nText=1\n");
    // Created modeless, so the test can fill the fields and send OK itself. A refused row leaves
    // the dialog up for the next one, so the accepted row has to stay last.
    HWND dlg = CreateDialog(0, "TYPESBOX", 0, (DLGPROC)TYPEDLG);
    ASSERT_TRUE(dlg);
    struct Case {
        const char *ext, *tab, *lines, *thru;
        const char *message;  // nullptr: accepted
    } cases[] = {
        {".log", "8", "", "", "The extent must be three or fewer characters\nwithout the '.'"},
        {"a]b", "8", "", "", "An extension cannot start with '[' or hold ']'."},
        {"abc", "abc", "", "", "Tab stops must be a number from 1 to 255."},
        {"abc", "300", "", "", "Tab stops must be a number from 1 to 255."},
        {"abc", "8", "abc", "", "Lines and Thru take line numbers from 1 to 32767."},
        {"abc", "8", "-1", "", "Lines and Thru take line numbers from 1 to 32767."},
        {"abc", "8", "5", "2", "Thru must not be below Lines."},
        {"abc", "-3", "4", "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ext) + " " + c.tab + " " + c.lines + " " + c.thru);
        s_boxes.clear();
        SetDlgItemText(dlg, IDC_TYPE_EXTENSION, c.ext);
        SetDlgItemText(dlg, IDC_TYPE_TAB, c.tab);
        // Lines and Thru belong to the auto lock, so it is switched on for every row.
        CheckDlgButton(dlg, IDC_TYPE_AUTOLOCK, 1);
        SetDlgItemText(dlg, IDC_TYPE_LINES, c.lines);
        SetDlgItemText(dlg, IDC_TYPE_THRU, c.thru);
        // SendMessage returns only after the dialog has handled OK, so any refusal is already in
        // s_boxes.
        SendMessage(dlg, WM_COMMAND, IDOK, 0);
        if (c.message) {
            ASSERT_EQ(s_boxes.size(), 1u);
            EXPECT_EQ(s_boxes[0], c.message);
        } else {
            EXPECT_TRUE(s_boxes.empty());
        }
    }
    // The accepted row may already have closed the dialog.
    if (IsWindow(dlg)) DestroyWindow(dlg);
    // Seven refusals and one acceptance must add exactly one entry, so number 3 stays free.
    EXPECT_EQ(Key(SPECIAL_TYPES_SECTION, "2"), "abc");
    EXPECT_EQ(Key(SPECIAL_TYPES_SECTION, "3"), "<none>");
    // A tab of 0 or less is written as 8; an empty Thru writes LockEnd 0, which locks Lines.
    EXPECT_EQ(Key("abc", "tab"), "8");
    EXPECT_EQ(Key("abc", "LockStart"), "4");
    EXPECT_EQ(Key("abc", "LockEnd"), "0");
}

TEST_F(FileTypesTest, HundredTypesAtMost) {
    std::string ini = "[Special Types]\n";
    // The names x1 to x100 are distinct and fit in four characters, so none is lost to shortening.
    for (int i = 1; i <= 100; ++i) ini += std::to_string(i) + "=x" + std::to_string(i) + "\n";
    Ini(ini);
    // Ctrl+A selects the extension shown so that "new" replaces it. The refusal keeps the dialog
    // open, and Esc then ends it with IDCANCEL.
    EXPECT_EQ(RunTypes({"key Ctrl+A", "type new", "key Enter", "key Esc"}), IDCANCEL);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0], "At most 100 file types can be defined.");
}

// The radio rules: the dependent boxes' check and enable states after each button.
TEST_F(FileTypesTest, RadioRulesAndTheShownType) {
    Ini("[Special Types]\n1=all\n[all]\nhex=1\nText=1\nBinary=1\nShowAllChars=1\n");
    HWND dlg = CreateDialog(0, "TYPESBOX", 0, (DLGPROC)TYPEDLG);
    ASSERT_TRUE(dlg);
    // Text, Hex and Binary all set shows Binary.
    EXPECT_TRUE(IsDlgButtonChecked(dlg, IDC_TYPE_BINARY));
    EXPECT_FALSE(IsDlgButtonChecked(dlg, IDC_TYPE_TEXT));
    struct Case {
        int button;
        BOOL showAll, showAllOn, cr, crOn, crlf, crlfOn;  // checked, enabled
    } cases[] = {
        {IDC_TYPE_HEX, FALSE, TRUE, FALSE, FALSE, FALSE, FALSE},
        {IDC_TYPE_TEXT, FALSE, FALSE, FALSE, TRUE, FALSE, FALSE},
        {IDC_TYPE_BINARY, TRUE, FALSE, FALSE, TRUE, FALSE, TRUE},
    };
    auto enabled = [dlg](int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // All three boxes are checked before each button, so a cleared box is the work of that
        // button and not left from the row before. Binary forces ShowAll on and locks it, while
        // Hex clears it but leaves it to the user.
        CheckDlgButton(dlg, IDC_TYPE_SHOWALL, 1);
        CheckDlgButton(dlg, IDC_TYPE_CRNEWLINE, 1);
        CheckDlgButton(dlg, IDC_TYPE_SHOWCRLF, 1);
        SendMessage(dlg, WM_COMMAND, c.button, 0);
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_TYPE_SHOWALL) != 0, c.showAll != 0);
        EXPECT_EQ(enabled(IDC_TYPE_SHOWALL), c.showAllOn != 0);
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_TYPE_CRNEWLINE) != 0, c.cr != 0);
        EXPECT_EQ(enabled(IDC_TYPE_CRNEWLINE), c.crOn != 0);
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_TYPE_SHOWCRLF) != 0, c.crlf != 0);
        EXPECT_EQ(enabled(IDC_TYPE_SHOWCRLF), c.crlfOn != 0);
        EXPECT_TRUE(enabled(IDC_TYPE_STRIP));
    }
    DestroyWindow(dlg);
}

TEST_F(FileTypesTest, DumpRawInTextAndHexMode) {
    quen_test::CreateViewFrame(*h_, 1024, 768);
    std::string text;
    for (int i = 1; i <= 200; ++i) text += "line " + std::to_string(i) + "\r\n";
    ASSERT_EQ(OpenViewWindow(Write("A", text).c_str(), 0, FALSE), 1);
    g_file.topLine = 50;
    SyncPage(FALSE);
    int64_t offset = LineOffset(g_file.topLine);
    auto run = [this] {
        return h_->modal([] { return DialogBox(0, "EXTCBOX", 0, (DLGPROC)EXTCDLG); },
                         {"key Alt+D", "key Enter"});
    };
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(g_viewModes.binary);
    EXPECT_FALSE(g_viewModes.hex);
    // Compared by byte offset, since a line number need not mean the same place once the mode has
    // changed.
    EXPECT_EQ(LineOffset(g_file.topLine), offset);  // the same place

    g_viewModes.binary = FALSE;
    g_viewModes.hex = TRUE;
    // The modes were set by hand, so the view is restarted at its top offset before the dialog
    // runs again.
    RestartAtTopOffset();
    EXPECT_EQ(run(), 1);
    // In hex mode the same choice turns on showAll and keeps hex, where in text mode it switched
    // to binary.
    EXPECT_TRUE(g_viewModes.showAll);
    EXPECT_TRUE(g_viewModes.hex);
}

TEST_F(FileTypesTest, TabStops) {
    quen_test::CreateViewFrame(*h_, 1024, 768);
    ASSERT_EQ(OpenViewWindow(Write("A", "a\tb\r\n").c_str(), 0, FALSE), 1);
    struct Case {
        const char *typed;
        int result;
        INT16 tab;
        size_t messages;
    } cases[] = {
        {"4", IDOK, 4, 0},       {"0", IDOK, 1, 0},       {"-3", IDOK, 1, 0},
        {"abc", IDCANCEL, 1, 1}, {"300", IDCANCEL, 1, 1}, {"12", IDOK, 12, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        s_boxes.clear();
        // The dialog takes and returns its value through this global, so it is loaded before the
        // run and copied back only on IDOK.
        g_tabDialogValue = g_viewModes.tabSize;
        int r = h_->modal([] { return DialogBox(0, "TABBOX", 0, (DLGPROC)TABDLG); },
                          {std::string("type ") + c.typed, "key Enter", "key Esc"});
        EXPECT_EQ(r, c.result);
        if (r == IDOK) g_viewModes.tabSize = g_tabDialogValue;
        // A refused entry keeps the previous row's tab, 1 for both "abc" and "300". Here 0 and
        // below become 1, unlike the types dialog, which writes 8.
        EXPECT_EQ(g_viewModes.tabSize, c.tab);
        EXPECT_EQ(s_boxes.size(), c.messages);
    }
}

}  // namespace
