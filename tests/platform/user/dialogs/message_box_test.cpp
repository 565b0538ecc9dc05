// Message boxes on the headless platform: the answer of every button set to the keys a user
// presses, default buttons, the "Error" caption, the text static the driver reads, modality
// and the drawn icons.
#include "dialog_fixture.h"

#include <cstring>

using namespace dlgtest;

namespace {

// Every test here runs MessageBox inside the harness's modal call, which feeds the box its keys
// and hands back the button id. The table test compares that id row by row. The other tests go
// through Inspect, which clears s_seen, arms a timer on the frame and returns a copy of s_seen
// once the box has closed. In between, the timer calls LookAtBox, which fills s_seen while the box
// is still up. The two share file-level variables because a timer callback has no parameter for a
// caller's pointer.
TEST_F(DialogTest, MessageBoxAnswersEachButtonSet) {
    struct Case {
        UINT type;
        std::vector<std::string> keys;
        int answer;
    } cases[] = {
        {MB_OK, {"key Enter"}, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, {"key Esc"}, IDOK},
        {MB_OKCANCEL, {"key Esc"}, IDCANCEL},
        {MB_OKCANCEL, {"key Tab", "key Enter"}, IDCANCEL},  // Enter presses the focused button
        {MB_YESNO | MB_ICONQUESTION, {"key Enter"}, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {"key Enter"}, IDNO},
        {MB_YESNO, {"key Esc", "key N"}, IDNO},  // no Cancel: Esc does nothing
        {MB_YESNOCANCEL, {"key Esc"}, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {"key Enter"}, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {"key Alt+Y"}, IDYES},
        {MB_RETRYCANCEL, {"key R"}, IDRETRY},
        {MB_RETRYCANCEL, {"key Esc"}, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {"key I"}, IDIGNORE},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {"key Enter"}, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_ICONSTOP, {"key Esc", "key A"}, IDABORT},
    };
    for (const auto &c : cases) {
        int r = h.modal([&] { return MessageBox(frame, "Question?", "Box", c.type); }, c.keys);
        EXPECT_EQ(r, c.answer) << "type " << std::hex << c.type << " keys " << c.keys.back();
        EXPECT_FALSE(FindWindow("MessageBox", nullptr)) << "the box is gone";
        EXPECT_TRUE(IsWindowEnabled(frame));
    }
}

// What a timer saw of the box while it was up.
struct Seen {
    std::string caption, text, driver;
    int buttons = 0;
    // Starts true so that a test expecting a disabled owner fails if LookAtBox never got this far.
    bool ownerEnabled = true;
    bool hasRed = false, hasBlue = false;
    int textHeight = 0, textWidth = 0;
    // These handles are stale once Inspect returns, so they serve only for comparison with each
    // other or with null.
    HWND defaultButton = 0, focus = 0;
    int defaultId = 0;
};
Seen s_seen;
plat::test::Harness *s_harness;

void LookAtBox(HWND owner, UINT, UINT id, DWORD) {
    // The timer would repeat, so it is stopped before the first assertion can return early. After
    // such a return the remaining fields keep their defaults.
    KillTimer(owner, id);
    HWND box = FindWindow("MessageBox", nullptr);
    ASSERT_TRUE(box);
    char buf[512];
    GetWindowText(box, buf, sizeof buf);
    s_seen.caption = buf;
    // 0xFFFF is the id -1 as a 16-bit word, used for the text static.
    HWND text = GetDlgItem(box, 0xFFFF);
    ASSERT_TRUE(text);
    GetWindowText(text, buf, sizeof buf);
    s_seen.text = buf;
    RECT tr;
    GetWindowRect(text, &tr);
    s_seen.textHeight = tr.bottom - tr.top;
    s_seen.textWidth = tr.right - tr.left;
    s_seen.buttons = 0;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        GetClassName(c, buf, sizeof buf);
        if (strcasecmp(buf, "button") == 0) {
            ++s_seen.buttons;
            // The default button is recognised by its own reply, not by its id, so this follows
            // whatever MB_DEFBUTTON choice the box applied.
            if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
                s_seen.defaultButton = c;
                s_seen.defaultId = GetDlgCtrlID(c);
            }
        }
    }
    s_seen.focus = GetFocus();
    // The owner parameter is the window the timer was set on, not the one passed to MessageBox.
    // For a box without an owner the check therefore falls back to the frame.
    s_seen.ownerEnabled =
        IsWindowEnabled(GetWindow(box, GW_OWNER) ? GetWindow(box, GW_OWNER) : owner);
    HDC dc = GetDC(box);
    s_seen.hasRed = s_seen.hasBlue = false;
    // Only exact pure red or blue in the top left 64 by 64 client pixels counts, and one match is
    // enough.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            COLORREF p = GetPixel(dc, x, y);
            s_seen.hasRed |= p == RGB(255, 0, 0);
            s_seen.hasBlue |= p == RGB(0, 0, 255);
        }
    ReleaseDC(box, dc);
    s_seen.driver = s_harness->msgbox();
}

Seen Inspect(plat::test::Harness &h, HWND frame, HWND owner, LPCSTR text, LPCSTR caption,
             UINT type) {
    s_seen = Seen{};
    s_harness = &h;
    // The timer is set before the call that blocks. The wait step ahead of Enter lets its 10 ms
    // pass while the box is open; otherwise LookAtBox might find no box.
    SetTimer(frame, 77, 10, LookAtBox);
    int r =
        h.modal([&] { return MessageBox(owner, text, caption, type); }, {"wait 50", "key Enter"});
    EXPECT_NE(r, 0);
    return s_seen;
}

TEST_F(DialogTest, MessageBoxWindowHoldsCaptionAndText) {
    Seen s = Inspect(h, frame, frame, "No selected file(s).", nullptr, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(s.caption, "Error");  // no caption given
    EXPECT_EQ(s.text, "No selected file(s).");
    EXPECT_EQ(s.buttons, 1);
    EXPECT_FALSE(s.ownerEnabled);  // application modal: the owner waits
    EXPECT_NE(s.driver.find("Error"), std::string::npos) << s.driver;
    EXPECT_NE(s.driver.find("No selected file(s)."), std::string::npos) << s.driver;

    Seen q = Inspect(h, frame, frame, "Delete file X?", "Delete",
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(q.caption, "Delete");
    EXPECT_EQ(q.buttons, 2);
    ASSERT_TRUE(q.defaultButton);
    EXPECT_EQ(q.defaultId, IDNO);
    EXPECT_EQ(q.focus, q.defaultButton);  // the default button has the focus
}

TEST_F(DialogTest, MessageBoxWithoutOwnerIsTaskModal) {
    Seen s = Inspect(h, frame, 0, "Continue Search?", "Abort?", MB_YESNO | MB_ICONQUESTION);
    EXPECT_FALSE(s.ownerEnabled);  // the frame waits although it is not the owner
    EXPECT_TRUE(IsWindowEnabled(frame));
    Seen sys = Inspect(h, frame, frame, "Not Enough Memory", nullptr,
                       MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    EXPECT_FALSE(sys.ownerEnabled);
    EXPECT_TRUE(sys.hasRed);  // the stop sign
    EXPECT_TRUE(IsWindowEnabled(frame));
}

TEST_F(DialogTest, MessageBoxSizesItselfToMultiLineText) {
    Seen one = Inspect(h, frame, frame, "Short", "T", MB_OK | MB_ICONINFORMATION);
    EXPECT_TRUE(one.hasBlue);  // the information icon
    Seen three =
        Inspect(h, frame, frame, "File too large.\nSearch under Help\nto see more.", "T", MB_OK);
    // Two line breaks make three lines, so a one-line height of 16 would require at least 48.
    EXPECT_GE(three.textHeight, 3 * one.textHeight);
    EXPECT_FALSE(three.hasBlue);  // no icon asked for
    std::string longLine(400, 'w');
    // Spaces at 5, 11, 17 and so on leave words of at most five letters, giving the wrapping
    // places to break.
    for (size_t i = 5; i < longLine.size(); i += 6) longLine[i] = ' ';
    Seen wrapped = Inspect(h, frame, frame, longLine.c_str(), "T", MB_OK);
    // The limit is five eighths of the screen width, for example 400 on a screen 640 wide.
    EXPECT_LE(wrapped.textWidth, GetSystemMetrics(SM_CXSCREEN) * 5 / 8);
    EXPECT_GT(wrapped.textHeight, 2 * one.textHeight);  // word-wrapped onto several lines
}

}  // namespace
