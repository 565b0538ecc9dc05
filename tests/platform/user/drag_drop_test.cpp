// Files dropped on a window that accepts them: WM_DROPFILES carries a drop handle whose
// DragQueryFile gives the count (index 0xFFFF) and each name as a DOS path; a window that did
// not ask for drops gets none.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/automation/test_harness.h"
#include "windows.h"

namespace {

struct DropLog {
    int drops = 0;
    UINT count = 0;
    std::vector<std::string> names;
} s_log;

LRESULT DropTargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DROPFILES) {
        HDROP drop = (HDROP)wParam;
        ++s_log.drops;
        s_log.count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
        for (UINT i = 0; i < s_log.count; ++i) {
            char name[170];
            DragQueryFile(drop, i, name, sizeof name);
            s_log.names.push_back(name);
        }
        DragFinish(drop);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND MakeTarget(BOOL accept) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DropTargetProc;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "DropTarget";
    RegisterClass(&wc);
    HWND w = CreateWindow("DropTarget", "Drops", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300,
                          0, 0, 0, nullptr);
    DragAcceptFiles(w, accept);
    return w;
}

TEST(DropFiles, ThreeFilesArriveAsThreeDosPaths) {
    s_log = DropLog{};
    plat::test::Harness h;
    std::string c = h.driveDir('C');
    for (const char *n : {"one.txt", "Two.Txt", "a long name.text"})
        std::ofstream(c + "/" + n) << "x\n";
    MakeTarget(TRUE);
    h.pump();
    ASSERT_TRUE(h.run("drop " + c + "/one.txt " + c + "/Two.Txt \"" + c + "/a long name.text\""));
    ASSERT_EQ(s_log.drops, 1);
    EXPECT_EQ(s_log.count, 3u);
    ASSERT_EQ(s_log.names.size(), 3u);
    EXPECT_EQ(s_log.names[0], "C:\\ONE.TXT");
    EXPECT_EQ(s_log.names[1], "C:\\TWO.TXT");
    // A long name reaches the program as its 8.3 alias, which opens the same host file.
    EXPECT_EQ(s_log.names[2].rfind("C:\\ALONGN~", 0), 0u) << s_log.names[2];
    OFSTRUCT of{};
    EXPECT_NE(OpenFile(s_log.names[2].c_str(), &of, OF_EXIST), HFILE_ERROR);
}

TEST(DropFiles, AWindowThatRefusesDropsGetsNone) {
    s_log = DropLog{};
    plat::test::Harness h;
    std::string c = h.driveDir('C');
    std::ofstream(c + "/one.txt") << "x\n";
    MakeTarget(FALSE);
    h.pump();
    ASSERT_TRUE(h.run("drop " + c + "/one.txt"));
    EXPECT_EQ(s_log.drops, 0);
}

}  // namespace
