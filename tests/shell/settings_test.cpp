// The settings reader's defaults and value formats, the group writers and their order.
#include <string>
#include <vector>

#include "shell/frame.h"
#include "shell/settings_table.h"
#include "shell_fixture.h"

using SettingsTest = KernelFixture;

// The fixture's Windows directory starts empty, so each value below comes from the reader's
// defaults and not from a file.
TEST_F(SettingsTest, EveryDefaultWithoutQuenIni) {
    ReadSettings();
    const Settings &s = g_settings;
    EXPECT_EQ(s.Tabs, 8);
    EXPECT_FALSE(s.PreviousFile.closePrevious);
    EXPECT_TRUE(s.PreviousFile.minimisePrevious);
    EXPECT_TRUE(s.NextFile.tile);
    EXPECT_FALSE(s.NextFile.maximise);
    EXPECT_FALSE(s.NextFile.cascade);
    // An empty list is one whose first entry is the end mark; there is no separate count.
    EXPECT_EQ(s.SearchDisks[0], SEARCH_DISKS_END);
    for (COLORREF c :
         {s.TextColor, s.EditTextColor, s.SrchTextColor, s.DirTextColor, s.DefaultTextColor})
        EXPECT_EQ(c, RGB(0, 0, 0));
    for (COLORREF c : {s.BackgndColor, s.EditBackgndColor, s.SrchBackgndColor, s.DirBackgndColor})
        EXPECT_EQ(c, RGB(255, 255, 255));
    EXPECT_EQ(s.BitStrip, 0);
    // This default depends on the machine: the button bar starts on only where a mouse is present.
    EXPECT_EQ(s.ButtonBar, GetSystemMetrics(SM_MOUSEPRESENT) ? 1 : 0);
    EXPECT_STREQ(s.Header, "");
    EXPECT_STREQ(s.Footer, "");
    EXPECT_STREQ(s.LeftMargin, "0");
    EXPECT_STREQ(s.TopMargin, "0");
    EXPECT_STREQ(s.BottomMargin, "0");
    EXPECT_EQ(s.ProcessFF, 1);
    EXPECT_STREQ(s.Window, "");
    EXPECT_EQ(s.HiddenFiles, 1);
    EXPECT_EQ(s.SystemFiles, 1);
    EXPECT_EQ(s.ConfirmDelete, 1);
    EXPECT_EQ(s.AutoOpen, 1);
    EXPECT_STREQ(s.Editor, "Notepad.exe");
    EXPECT_EQ(s.MinOnLaunch, 1);
    EXPECT_EQ(s.ConfirmLaunch, 1);
    const char *masks[4] = {"*.*", "*.txt", "*.doc", "*read*"};
    for (int i = 0; i < 4; ++i) {
        char m[40];
        GetMask(i + 1, m, sizeof m);
        EXPECT_STREQ(m, masks[i]);
    }
    EXPECT_EQ(s.BlockPointers, 512u);
    EXPECT_FALSE(s.optionsChanged);
    // Reading writes nothing.
    EXPECT_FALSE(fs::exists(IniPath(windir_)));
}

TEST_F(SettingsTest, NumbersAreCutToTheirRange) {
    struct Case {
        const char *tabs;
        int wantTabs;
        const char *pointers;
        DWORD wantPointers;
    };
    // Tabs is held to 1..255 and BlockPointers to 2..1048576. Text without a leading number gives
    // the default, 8 or 512, while "3 junk" gives 3. Negative numbers differ: Tabs=-3 is raised to
    // 1, but BlockPointers=-4 falls back to 512.
    const Case cases[] = {
        {"0", 1, "1", 2},
        {"-3", 1, "0", 2},
        {"4", 4, "100000", 100000},
        {"abc", 8, "1048576", 1048576},
        {"", 8, "5000000", 1048576},
        {"1000", 255, "-4", 512},
        {"3 junk", 3, "x", 512},
    };
    for (const Case &c : cases) {
        // Each round replaces the whole file, so no key of an earlier case is left to be read.
        WriteIni(std::string("[QUEN for Windows]\nTabs=") + c.tabs +
                 "\n[Memory]\nBlockPointers=" + c.pointers + "\n");
        ReadSettings();
        EXPECT_EQ(g_settings.Tabs, c.wantTabs) << "Tabs=" << c.tabs;
        EXPECT_EQ(g_settings.BlockPointers, c.wantPointers) << "BlockPointers=" << c.pointers;
    }
}

TEST_F(SettingsTest, PreviousAndNextFileSpellingsAndTheirWrittenForms) {
    struct Case {
        const char *previous, *next;
        bool close, min;
        bool max, tile, cascade;
        const char *writtenPrevious, *writtenNext;
    };
    // Spelling is matched without regard to case, and writing restores the standard form, so cLoSe
    // comes back as Close. A key that is present but empty or unknown gives NoChg and Cascade,
    // unlike a missing key, whose defaults are minimise and tile.
    const Case cases[] = {
        {"Close", "Max", true, false, true, false, false, "Close", "Max"},
        {"cLoSe", "tile", true, false, false, true, false, "Close", "Tile"},
        {"min", "cascade", false, true, false, false, true, "Min", "Cascade"},
        {"nochg", "xyz", false, false, false, false, true, "NoChg", "Cascade"},
        {"", "", false, false, false, false, true, "NoChg", "Cascade"},
    };
    for (const Case &c : cases) {
        WriteIni(std::string("[QUEN for Windows]\nPreviousFile=") + c.previous +
                 "\nNextFile=" + c.next + "\n");
        ReadSettings();
        const Settings &s = g_settings;
        // The double negation reduces the stored value to true or false, so any nonzero value
        // matches the expected bool.
        EXPECT_EQ(!!s.PreviousFile.closePrevious, c.close) << c.previous;
        EXPECT_EQ(!!s.PreviousFile.minimisePrevious, c.min) << c.previous;
        EXPECT_EQ(!!s.NextFile.maximise, c.max) << c.next;
        EXPECT_EQ(!!s.NextFile.tile, c.tile) << c.next;
        EXPECT_EQ(!!s.NextFile.cascade, c.cascade) << c.next;
        // The values just read are written straight back, so the checks below cover the whole
        // round trip through the settings.
        WriteFileOpenSettings();
        EXPECT_EQ(Profile(SECTION_MAIN, "PreviousFile"), c.writtenPrevious);
        EXPECT_EQ(Profile(SECTION_MAIN, "NextFile"), c.writtenNext);
    }
}

TEST_F(SettingsTest, SearchDisksReadAndWrittenBack) {
    struct Case {
        const char *value;
        std::string letters;
    };
    // A lone "-" or "-1" stands for an empty list. In "c:d" the colon is skipped and the letters
    // are raised to capitals, which gives CD.
    const Case cases[] = {{"-", ""}, {"-1", ""}, {"CD", "CD"}, {"c:d", "CD"}, {"", ""}};
    for (const Case &c : cases) {
        WriteIni(std::string("[QUEN for Windows]\nSearchDisks=") + c.value + "\n");
        ReadSettings();
        std::string got;
        // Only the end mark stops this loop, so the reader must store one even for an empty value.
        for (int i = 0; g_settings.SearchDisks[i] != SEARCH_DISKS_END; ++i)
            got += (char)g_settings.SearchDisks[i];
        EXPECT_EQ(got, c.letters) << c.value;
        WriteSearchDisks();
        EXPECT_EQ(Profile(SECTION_MAIN, "SearchDisks"), c.letters);
    }
    // More letters than the list holds are cut at 35.
    WriteIni("[QUEN for Windows]\nSearchDisks=" + std::string(40, 'E') + "\n");
    ReadSettings();
    // The end mark takes the extra place after the last letter, so a full list still stops a loop
    // such as the one above.
    EXPECT_EQ(g_settings.SearchDisks[MAX_SEARCH_DISKS], SEARCH_DISKS_END);
}

TEST_F(SettingsTest, ColoursKeepTheirDefaultWhenMalformed) {
    WriteIni(
        "[QUEN for Windows]\nTextColor=10 20 30\nBackgndColor=1 2\n"
        "EditTextColor=300 -1 256\nDirBackgndColor=red\nSrchTextColor=300 -5 999\n");
    // A colour needs three numbers: "1 2" and "red" leave the default white. A complete triple is
    // accepted and each level is held to its range, so "300 -1 256" becomes 255, 0, 255.
    ReadSettings();
    EXPECT_EQ(g_settings.TextColor, RGB(10, 20, 30));
    // The default text colour follows TextColor from the file and does not stay black.
    EXPECT_EQ(g_settings.DefaultTextColor, RGB(10, 20, 30));
    EXPECT_EQ(g_settings.BackgndColor, RGB(255, 255, 255));
    // Levels outside 0..255 are held at the ends.
    EXPECT_EQ(g_settings.EditTextColor, RGB(255, 0, 255));
    EXPECT_EQ(g_settings.SrchTextColor, RGB(255, 0, 255));
    EXPECT_EQ(g_settings.DirBackgndColor, RGB(255, 255, 255));
}

TEST_F(SettingsTest, OnlyViewSettingsChangesOnlyItsKeysAndBlockPointers) {
    // The file starts with keys from several groups. Those outside the view group must come
    // through the save unchanged, even where the value in memory differs.
    const std::string before =
        "[QUEN for Windows]\nEditor=vi.exe\nHeader=&f\nPreviousFile=Close\nWindow=1 2 3 4\n"
        "SearchDisks=D\nEditTextColor=0 0 0\nEditBackgndColor=255 255 255\n"
        "[Masks]\nMask1=*.c\n[Memory]\nBlockPointers=700\n";
    WriteIni(before);
    ReadSettings();
    g_settings.EditTextColor = RGB(0, 0, 128);
    g_settings.EditBackgndColor = RGB(255, 255, 0);
    // BlockPointers is changed as well, because a save writes it whichever groups are chosen.
    g_settings.BlockPointers = 900;
    g_settings.Editor[0] = 0;  // changed in memory, but its group is not saved
    // All four fonts get a face and a size, so the written form is known in advance: Terminal with
    // 9 points becomes "Terminal(9)".
    for (FontSetting *f :
         {&g_settings.Font, &g_settings.EditFont, &g_settings.SearchFont, &g_settings.DirFont}) {
        lstrcpy(f->faceName, "Terminal");
        f->pointSize = 9;
    }
    SaveSettingsGroups(SAVE_VIEW, 0);

    EXPECT_EQ(Profile(SECTION_MAIN, "EditTextColor"), "0 0 128");
    EXPECT_EQ(Profile(SECTION_MAIN, "EditBackgndColor"), "255 255 0");
    EXPECT_EQ(Profile(SECTION_MAIN, "Font"), "Terminal(9)");
    EXPECT_EQ(Profile(SECTION_MEMORY, "BlockPointers"), "900");
    EXPECT_EQ(Profile(SECTION_MAIN, "Editor"), "vi.exe");
    EXPECT_EQ(Profile(SECTION_MAIN, "Header"), "&f");
    EXPECT_EQ(Profile(SECTION_MAIN, "PreviousFile"), "Close");
    EXPECT_EQ(Profile(SECTION_MAIN, "Window"), "1 2 3 4");
    EXPECT_EQ(Profile(SECTION_MAIN, "SearchDisks"), "D");
    EXPECT_EQ(Profile(SECTION_MASKS, "Mask1"), "*.c");
    // These keys were not in the file and their groups were not saved, so the save must not add
    // them with their defaults.
    EXPECT_EQ(Profile(SECTION_MAIN, "HiddenFiles"), "<none>");
    EXPECT_EQ(Profile(SECTION_MAIN, "ProcessFF"), "<none>");
}

TEST_F(SettingsTest, SaveSettingsWritesTheGroupsInTheirOrder) {
    ReadSettings();
    for (FontSetting *f :
         {&g_settings.Font, &g_settings.EditFont, &g_settings.SearchFont, &g_settings.DirFont})
        lstrcpy(f->faceName, "Terminal");
    g_settings.Font.pointSize = 0;
    g_settings.Font.sizeIndex = 3;  // a font chosen by its size entry is written as "face,index"
    SaveSettingsGroups(
        SAVE_VIEW | SAVE_OPERATIONAL | SAVE_PRINT | SAVE_DISKS | SAVE_FILE_OPEN | SAVE_MASKS, 0);
    // The order can be checked only in the raw text, since a lookup by key finds a value wherever
    // it stands.
    std::string text = IniText();
    const std::vector<std::string> order = {
        "Tabs=",       "TextColor=",       "DirBackgndColor=", "Font=Terminal,3", "EditFont=",
        "SearchFont=", "DirFont=",         "BitStrip=",        "Editor=",         "MinOnLaunch=",
        "ButtonBar=",  "Header=",          "ProcessFF=",       "SearchDisks=",    "PreviousFile=",
        "NextFile=",   "AutoOpen=",        "[Masks]",          "Mask1=*.*",       "Mask4=*read*",
        "[Memory]",    "BlockPointers=512"};
    size_t at = 0;
    for (const std::string &key : order) {
        // Each search begins where the previous key ended, so a key that appears only earlier
        // counts as missing. A repeated or similar name before that point cannot hide a wrong
        // order.
        size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " missing or out of order in\n" << text;
        at = found + key.size();
    }
}

TEST_F(SettingsTest, FullSaveWritesEveryKeyInItsFormat) {
    ReadSettings();
    Settings &s = g_settings;
    s.Tabs = 3;
    // Neither flag set is written as NoChg, and the first field alone in the next line is written
    // as Max.
    s.PreviousFile = {0, 0};
    s.NextFile = {1, 0, 0};
    s.SearchDisks[0] = 'C';
    s.SearchDisks[1] = 'E';
    // The writer stops at the end mark, so it must follow the last letter set by hand. The result
    // is SearchDisks=CE.
    s.SearchDisks[2] = SEARCH_DISKS_END;
    s.TextColor = RGB(1, 2, 3);
    s.DirBackgndColor = RGB(250, 251, 252);
    s.BitStrip = 1;
    g_app.buttonBarShown = 0;  // the bar's state is written, not the value read
    lstrcpy(s.Header, "&f page &p");
    lstrcpy(s.LeftMargin, "3");
    s.ProcessFF = 0;
    s.SystemFiles = 2;
    s.AutoOpen = 0;
    lstrcpy(s.Editor, "C:\\EDIT.EXE");
    // The third mask is left empty on purpose: it must be written as "Mask3=" and not be left out.
    ASSERT_TRUE(SetMasks("*.c", "*.h", "", "x*"));
    s.BlockPointers = 4000;
    for (FontSetting *f : {&s.Font, &s.EditFont, &s.SearchFont})
        *f = FontSetting{0, "Terminal", 9, 0};
    s.DirFont = FontSetting{0, "System", 10, 0};
    // A point size of 0 selects the other font format, so this font is written as "Terminal,2"
    // while EditFont keeps "Terminal(9)".
    s.Font.pointSize = 0;
    s.Font.sizeIndex = 2;
    SaveSettingsGroups(SAVE_VIEW | SAVE_OPERATIONAL | SAVE_PRINT | SAVE_DISKS | SAVE_FILE_OPEN |
                           SAVE_WINDOW | SAVE_MASKS,
                       0);  // no frame: no Window
    // The whole file is compared, so an extra key, a lost empty value such as "Footer=" or a
    // changed order fails. Window is absent although its group was requested.
    EXPECT_EQ(IniText(),
              "[QUEN for Windows]\nTabs=3\nTextColor=1 2 3\nBackgndColor=255 255 255\n"
              "EditTextColor=0 0 0\nEditBackgndColor=255 255 255\nSrchTextColor=0 0 0\n"
              "SrchBackgndColor=255 255 255\nDirTextColor=0 0 0\n"
              "DirBackgndColor=250 251 252\nFont=Terminal,2\nEditFont=Terminal(9)\n"
              "SearchFont=Terminal(9)\nDirFont=System(10)\nBitStrip=1\n"
              "Editor=C:\\EDIT.EXE\nMinOnLaunch=1\nConfirmLaunch=1\nHiddenFiles=1\n"
              "SystemFiles=2\nConfirmDelete=1\nButtonBar=0\nHeader=&f page &p\n"
              "Footer=\nLeftMargin=3\nTopMargin=0\nBottomMargin=0\nProcessFF=0\n"
              "SearchDisks=CE\nPreviousFile=NoChg\nNextFile=Max\nAutoOpen=0\n"
              "[Masks]\nMask1=*.c\nMask2=*.h\nMask3=\nMask4=x*\n"
              "[Memory]\nBlockPointers=4000\n");
}

// Each key of the table names a field of the size its format reads and writes, once.
TEST(SettingKeys, EveryKeyNamesAFieldOfItsFormat) {
    std::vector<std::string> seen;
    for (int i = 0; i < kSettingKeyCount; ++i) {
        const SettingKey &k = kSettingKeys[i];
        // The section is part of the name, so only a repeat within the same section counts as a
        // duplicate.
        std::string name = std::string(k.section) + "/" + k.key;
        for (const std::string &n : seen) EXPECT_NE(n, name);
        seen.push_back(name);
        // The field is an offset into Settings, and offset plus size must stay inside the
        // structure, or a read or write by this entry would reach past its end.
        ASSERT_LE(k.field + k.size, sizeof(Settings)) << name;
        // A format that the switch does not handle leaves this at 0, so an entry with a real size
        // then fails the comparison below.
        size_t want = 0;
        switch (k.format) {
            case FORMAT_NUMBER:
            case FORMAT_FLAG:
            case FORMAT_BUTTON_BAR: want = sizeof(INT16); break;
            case FORMAT_COLOR: want = sizeof(COLORREF); break;
            case FORMAT_PREVIOUS_FILE: want = sizeof(PreviousFileSetting); break;
            case FORMAT_NEXT_FILE: want = sizeof(NextFileSetting); break;
            // One byte per letter, plus one for the end mark of a full list.
            case FORMAT_SEARCH_DISKS: want = MAX_SEARCH_DISKS + 1; break;
            case FORMAT_FONT:
            case FORMAT_VIEW_FONT: want = sizeof(FontSetting); break;
            // The field is a single WORD, too small to hold the mask's text. The tests reach the
            // text through SetMasks and GetMask.
            case FORMAT_MASK: want = sizeof(WORD); break;
            case FORMAT_COUNT: want = sizeof(DWORD); break;
            case FORMAT_TEXT:
            case FORMAT_WINDOW:
                // Text fields differ in length, so their own size is accepted, provided there is
                // room for at least one character before the terminator.
                want = k.size;
                EXPECT_GT(k.size, 1u);
                break;
        }
        EXPECT_EQ(k.size, want) << name;
    }
}

TEST_F(SettingsTest, ExitWriteLeavesBlockPointersAndWindowAlone) {
    ReadSettings();
    // Starting without a file shows exactly what the exit write adds. Unlike SaveSettingsGroups,
    // it does not write BlockPointers.
    SaveSettingsAtExit();
    EXPECT_EQ(Profile(SECTION_MEMORY, "BlockPointers"), "<none>");
    EXPECT_EQ(Profile(SECTION_MAIN, "Window"), "<none>");
    EXPECT_EQ(Profile(SECTION_MAIN, "Tabs"), "8");
    EXPECT_EQ(Profile(SECTION_MASKS, "Mask2"), "*.txt");
    EXPECT_EQ(Profile(SECTION_MAIN, "AutoOpen"), "1");
}

TEST_F(SettingsTest, WindowValueNeedsFourNumbers) {
    int x = -1, y = -1, w = -1, h = -1;
    // The numbers stand for top, left, bottom and right, while the outputs are position and size:
    // the width is 420 - 20 = 400 and the height 310 - 10 = 300.
    EXPECT_TRUE(ParseFrameRect("10 20 310 420", &x, &y, &w, &h));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_FALSE(ParseFrameRect("10 20 310", &x, &y, &w, &h));
    EXPECT_FALSE(ParseFrameRect("", &x, &y, &w, &h));
    EXPECT_FALSE(ParseFrameRect("10 20 5 5", &x, &y, &w, &h));  // no area
    // Smaller than the frame's minimum tracking size: as malformed.
    EXPECT_FALSE(ParseFrameRect("0 0 0 0", &x, &y, &w, &h));
    // Here only the height is too small, 20 - 10 = 10; in the next line only the width is, 60 - 20
    // = 40. Either one is enough to reject the value.
    EXPECT_FALSE(ParseFrameRect("10 20 20 500", &x, &y, &w, &h));
    EXPECT_FALSE(ParseFrameRect("10 20 400 60", &x, &y, &w, &h));
    // Numbers beyond the 16-bit coordinates are malformed (no overflow in the size either).
    EXPECT_FALSE(ParseFrameRect("0 0 99999999999 99999999999", &x, &y, &w, &h));
    EXPECT_FALSE(ParseFrameRect("-2147483648 -2147483648 2147483647 2147483647", &x, &y, &w, &h));
    EXPECT_FALSE(ParseFrameRect("10 20 x 420", &x, &y, &w, &h));
}

TEST(CommandLine, TwoIntegersAreIgnored) {
    EXPECT_TRUE(IsTwoIntegers("12 34"));
    // Leading spaces, a sign and text after the second number are all accepted; only the first two
    // items have to be integers.
    EXPECT_TRUE(IsTwoIntegers("  -1 2 rest"));
    EXPECT_FALSE(IsTwoIntegers("12"));
    EXPECT_FALSE(IsTwoIntegers("C:\\README.TXT"));
    EXPECT_FALSE(IsTwoIntegers(""));
}

TEST(Notices, UnscrambleToPrintableLines) {
    for (int i = 0; i < NOTICE_COUNT; ++i) {
        char line[64];
        UnscrambleNotice(i, line, sizeof line);
        // More than 5 characters are required of every notice, which also means that the small
        // buffer below must cut the first one.
        ASSERT_GT(lstrlen(line), 5) << i;
        for (const char *p = line; *p; ++p) EXPECT_TRUE(*p >= 32 && *p < 127) << i;
    }
    char small[5];
    UnscrambleNotice(0, small, sizeof small);
    // A buffer of 5 bytes takes 4 characters and the terminator, so the text is shortened to fit
    // and still ends properly.
    EXPECT_EQ(lstrlen(small), 4);
}
