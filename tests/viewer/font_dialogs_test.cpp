// Available Fonts and Set Colors from the program's resources, and the Font and Colors
// commands on two views: a one-size raster face and a generated bold size, refused sizes, the
// levels kept across Text and Background, each view keeping its own look.
#include "viewer/font_dialogs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/pending.h"
#include "app/settings.h"
#include "common/view_frame.h"
#include "platform/automation/test_harness.h"
#include "viewer/font_lists.h"
#include "viewer/title_lock.h"
#include "viewer/view_commands.h"
#include "viewer/view_window.h"

namespace {

// Texts of the message boxes shown since the last clear. It stands outside the fixture because the
// answering lambda in SetUp captures nothing and so cannot reach a member.
std::vector<std::string> s_boxes;

// The harness is held by pointer so that SetUp can make it before the viewer is reset, and
// TearDown can close the frame while it is still there.
class FontDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        h_ = std::make_unique<plat::test::Harness>();
        quen_test::ResetViewer(64);
        // A fatal failure inside ResetViewer returns only from that function, so without this
        // check SetUp would go on to build a frame on a half-made viewer.
        if (HasFatalFailure()) return;
        s_boxes.clear();
        // Boxes are answered with OK at once and their texts kept, so a refusal inside a dialog
        // can be checked after the dialog has ended.
        plat::test::AnswerMessageBoxes([](HWND, LPCSTR text, LPCSTR, UINT) {
            s_boxes.push_back(text ? text : "");
            return IDOK;
        });
        quen_test::CreateViewFrame(*h_, 1024, 768);
    }
    void TearDown() override {
        quen_test::CloseViewFrame();
        h_.reset();
    }
    // Writes a two-line file on the harness's drive C, opens it by its DOS path and returns the
    // window that is current after the pump. The check is an EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    HWND Open(const std::string &name) {
        std::ofstream(h_->driveDir('C') + "/" + name, std::ios::binary) << "one\r\ntwo\r\n";
        EXPECT_EQ(OpenViewWindow(("C:\\" + name).c_str(), 0, FALSE), 1);
        h_->pump();
        return g_view.current;
    }
    // Runs the size dialog modally under the scripted lines. The result is the index of the chosen
    // entry in the font list, or -1 when the dialog is left with Esc.
    int RunSizes(const std::vector<std::string> &lines) {
        return h_->modal([] { return DialogBox(0, "SIZEBOX", 0, (DLGPROC)SIZEDLG); }, lines);
    }
    std::unique_ptr<plat::test::Harness> h_;
};

// The blank after the number and after "Bold" stays even when nothing follows, so a plain 9 gives
// "9 " and a bold 12 gives "12 Bold ".
TEST(SizeEntryText, WeightAndSlant) {
    struct Case {
        int points;
        BOOL bold, italic;
        const char *text;
    } cases[] = {{9, TRUE, TRUE, "9 Bold Italic"},
                 {9, FALSE, FALSE, "9 "},
                 {12, TRUE, FALSE, "12 Bold "},
                 {10, FALSE, TRUE, "10 Italic"}};
    for (const Case &c : cases) {
        char out[32];
        SizeEntryText(c.points, c.bold, c.italic, out, sizeof out);
        EXPECT_STREQ(out, c.text);
    }
}

TEST_F(FontDialogsTest, OneSizeRasterFacePlusAGeneratedBoldSize) {
    // Find a raster typeface with a single size.
    int faces = EnumTypefaces(g_app.frame);
    std::string face;
    for (int i = 0; i < faces && face.empty(); ++i) {
        FontListEntry e;
        // The order of the tests matters: EnumTypefaceFonts fills the font list that
        // GetFontListEntry then reads. Bit 1 of fontType is RASTER_FONTTYPE.
        if (EnumTypefaceFonts(g_app.frame, i) == 1 && GetFontListEntry(0, &e) && (e.fontType & 1)) {
            char name[TYPEFACE_ENTRY_BYTES];
            GetTypefaceName(i, name, sizeof name);
            face = name;
        }
    }
    if (face.empty()) {
        // Every raster face here has several sizes: take the first and check the same steps.
        char name[TYPEFACE_ENTRY_BYTES];
        ASSERT_TRUE(GetTypefaceName(0, name, sizeof name));
        face = name;
    }
    lstrcpyn(g_fontChoice.faceName, face.c_str(), sizeof g_fontChoice.faceName);
    g_fontChoice.sizeIndex = 0;
    int r = RunSizes({"windows", "key Alt+Z", "type 14", "key Alt+B", "key Enter"});
    std::string shown = h_->modalOutput();
    // This lists the typefaces again but not the fonts of one, so the font list still holds the
    // generated entry and r can index it below.
    EnumTypefaces(g_app.frame);
    ASSERT_GE(r, 1);
    EXPECT_EQ(r, FontListCount() - 1);  // the new entry, appended
    EXPECT_EQ(g_fontChoice.points, 14);
    EXPECT_STREQ(g_fontChoice.faceName, face.c_str());
    FontListEntry e;
    ASSERT_TRUE(GetFontListEntry(r, &e));
    EXPECT_GT(e.lf.lfWeight, 600);
    EXPECT_NE(shown.find("\"" + face + "\""), std::string::npos);
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(FontDialogsTest, SizesOutsideOneToTwoHundredAreRefused) {
    lstrcpy(g_fontChoice.faceName, "Courier");
    for (const char *size : {"-5", "5000", "abc"}) {
        s_boxes.clear();
        // The refused size leaves the dialog open, which is why the script needs an Esc to end it;
        // that gives the -1. One box per size shows that Enter was refused once and Esc raised
        // nothing.
        EXPECT_EQ(RunSizes({"key Alt+Z", std::string("type ") + size, "key Enter", "key Esc"}), -1);
        ASSERT_EQ(s_boxes.size(), 1u) << size;
        EXPECT_EQ(s_boxes[0], "Enter a point size from 1 to 200.");
    }
}

TEST_F(FontDialogsTest, LevelsKeptAcrossTextAndBackground) {
    g_colorChoice = {RGB(10, 20, 30), RGB(200, 210, 220)};
    // A modeless dialog lets the test send messages itself and read the bars between them.
    HWND dlg = CreateDialog(0, "COLORBOX", 0, (DLGPROC)COLORDLG);
    ASSERT_TRUE(dlg);
    auto level = [dlg](int id) { return GetScrollPos(GetDlgItem(dlg, id), SB_CTL); };
    EXPECT_EQ(level(IDC_COLOR_RED), 10);
    auto scroll = [dlg](int id, int code, int pos = 0) {
        // The message is packed the 16-bit way: the code in wParam, the position in the low word
        // of lParam and the control's handle, cut to 16 bits, in the high word.
        SendMessage(dlg, WM_HSCROLL, code, MAKELPARAM(pos, (WORD)GetDlgItem(dlg, id)));
    };
    scroll(IDC_COLOR_RED, SB_LINEDOWN);          // 11
    // A page is eight levels: 20 goes to 28 here, and 200 to 192 further down.
    scroll(IDC_COLOR_GREEN, SB_PAGEDOWN);        // 28
    scroll(IDC_COLOR_BLUE, SB_THUMBTRACK, 300);  // held at 255
    EXPECT_EQ(g_colorChoice.text, RGB(11, 28, 255));
    // The three bars are shared by both colours. Switching loads them from the other colour, so
    // the text levels 11, 28 and 255 must already be in g_colorChoice to come back later.
    SendMessage(dlg, WM_COMMAND, IDC_COLOR_BACK, 0);
    EXPECT_EQ(level(IDC_COLOR_RED), 200);
    scroll(IDC_COLOR_RED, SB_PAGEUP);  // 192
    scroll(IDC_COLOR_GREEN, SB_TOP);
    SendMessage(dlg, WM_COMMAND, IDC_COLOR_TEXT, 0);
    EXPECT_EQ(level(IDC_COLOR_RED), 11);
    EXPECT_EQ(level(IDC_COLOR_GREEN), 28);
    EXPECT_EQ(level(IDC_COLOR_BLUE), 255);
    SendMessage(dlg, WM_COMMAND, IDC_COLOR_BACK, 0);
    EXPECT_EQ(level(IDC_COLOR_RED), 192);
    EXPECT_EQ(level(IDC_COLOR_GREEN), 0);
    // Blue was not moved while Background was chosen, so it keeps its starting 220.
    EXPECT_EQ(g_colorChoice.back, RGB(192, 0, 220));
    DestroyWindow(dlg);
    EXPECT_EQ(ClampLevel(-5), 0);
    EXPECT_EQ(ClampLevel(256), 255);
}

TEST_F(FontDialogsTest, TwoViewsKeepTheirOwnLooks) {
    HWND a = Open("A.TXT");
    // A: Courier 10 from the size field, and a navy background.
    lstrcpy(g_settings.Font.faceName, "Courier");
    h_->modal(
        [a] {
            FontCommand(g_app.frame, 1, a, 0);
            return 0;
        },
        {"key Alt+Z", "type 10", "key Enter"});
    HFONT fontA = g_view.look.font;
    EXPECT_STREQ(g_settings.Font.faceName, "Courier");
    EXPECT_EQ(g_settings.Font.pointSize, 10);
    // Navy is reached by keys alone: red and green go to 0 with Home, blue goes to 255 with End,
    // sixteen pages of 8 bring it to 127, and one step right makes 128.
    h_->modal(
        [a] {
            ColorsCommand(g_app.frame, 1, a, 0);
            return 0;
        },
        {"key Alt+B", "key Alt+R", "key Home", "key Alt+G", "key Home", "key Alt+L", "key End",
         "key PgUp*16", "key Right", "key Enter"});
    EXPECT_EQ(g_view.look.backColor, RGB(0, 0, 128));
    // The command writes the settings as well as the view's look, and that is where the next view
    // opened gets its start.
    EXPECT_EQ(g_settings.BackgndColor, RGB(0, 0, 128));
    HWND b = Open("B.TXT");
    // B starts with the settings' look, then gets its own text colour.
    EXPECT_EQ(g_view.look.font, fontA);
    g_settings.TextColor = RGB(0, 0, 0);
    h_->modal(
        [b] {
            ColorsCommand(g_app.frame, 1, b, 0);
            return 0;
        },
        {"key Alt+R", "key End", "key Enter"});
    EXPECT_EQ(g_view.look.textColor, RGB(255, 0, 0));
    SetFocus(a);
    h_->pump();
    ASSERT_EQ(g_view.current, a);
    EXPECT_EQ(g_view.look.font, fontA);
    EXPECT_EQ(g_view.look.backColor, RGB(0, 0, 128));
    EXPECT_EQ(g_view.look.textColor, RGB(0, 0, 0));
    // g_view holds the look of the current view only, so with A current again B's look is read
    // from its own window data.
    EXPECT_EQ(ViewWinData(b)->look.textColor, RGB(255, 0, 0));
}

}  // namespace

namespace {

// A Font value naming a face the screen lacks falls back to the stock Terminal font.
TEST_F(FontDialogsTest, UnknownFaceFallsBack) {
    // The null last argument means there is no previous font to keep. The fallback still counts as
    // success, so the caller gets a usable handle.
    FontSetting out{};
    ASSERT_TRUE(ResolveFontValue(g_app.frame, "NoSuchFace(12)", &out, nullptr));
    EXPECT_EQ(out.handle, (HFONT)GetStockObject(OEM_FIXED_FONT));
    EXPECT_STREQ(out.faceName, "Terminal");
}

// A title locked before a font change is locked again in the new font with the new height.
TEST_F(FontDialogsTest, TitleFollowsAFontChange) {
    // A window class has to be registered before a window of it can be made, so this comes ahead
    // of the lock.
    WNDCLASS tc{};
    tc.lpfnWndProc = QUENTITLEWNDPROC;
    tc.lpszClassName = TITLE_CLASS;
    RegisterClass(&tc);
    HWND view = Open("A.TXT");
    ASSERT_TRUE(LockTitleLines(view, 1, 2));
    int before = g_view.titleLock.titleHeight;
    lstrcpy(g_settings.Font.faceName, "Courier");
    h_->modal(
        [view] {
            FontCommand(g_app.frame, 1, view, 0);
            return 0;
        },
        {"key Alt+Z", "type 24", "key Enter"});
    ASSERT_TRUE(g_view.titleLock.titlePane);
    EXPECT_EQ(g_view.titleLock.titleLines, 2);
    // The line height is read after the change, so it is the new font's. Integer division makes 96
    // / 20 equal 4, which puts the pane 6 above two lines.
    EXPECT_EQ(g_view.titleLock.titleHeight, 2 * g_view.lineHeight + 96 / 20 + 2);
    // The formula alone would also hold if neither the font nor the pane had changed; the growth
    // rules that out.
    EXPECT_GT(g_view.titleLock.titleHeight, before);
}

}  // namespace
