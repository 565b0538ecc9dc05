// Runs the demonstration program through the automation driver: the window tree, the text
// on screen and a screenshot headless; the settings dialog from its template by keyboard and
// by mouse, the message box, the menus, tiling, cascading and maximising the MDI children;
// the same script through the SDL backend under Xvfb must give the same pixels.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool found = false;
};

// The screen rectangle of the first `windows` line starting (after its indent) with `head`,
// e.g. "DemoText 4102 \"Text\"".
Box WindowBox(const std::string &out, const std::string &head) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        size_t b = line.find_first_not_of(' ');
        if (b == std::string::npos || line.compare(b, head.size(), head) != 0) continue;
        Box r;
        std::istringstream rest(line.substr(b + head.size()));
        if (rest >> r.x >> r.y >> r.w >> r.h) r.found = true;
        return r;
    }
    return {};
}

// Where the `text` output drew `quoted` ("\"Tile\""): its screen position.
Box TextAt(const std::string &out, const std::string &quoted, size_t from = 0) {
    std::istringstream in(out.substr(from));
    for (std::string line; std::getline(in, line);) {
        if (line.size() < quoted.size() ||
            line.compare(line.size() - quoted.size(), quoted.size(), quoted) != 0)
            continue;
        Box r;
        std::istringstream xy(line);
        if (xy >> r.x >> r.y) {  // header lines ("class \"title\"") have no position
            r.found = true;
            return r;
        }
    }
    return {};
}

std::string Click(const Box &b, int dx = 4, int dy = 6) {
    return "click " + std::to_string(b.x + dx) + " " + std::to_string(b.y + dy) + "\n";
}

class DemoE2E : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quen-demo-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ + "/c");
        fs::create_directories(dir_ + "/win");
    }
    void TearDown() override { fs::remove_all(dir_); }

    Outcome Drive(const std::string &script, bool headless, const std::string &prefix = "",
                  const std::string &options = "") {
        std::string sp = dir_ + "/script.txt";
        std::ofstream(sp) << script;
        std::string cmd = prefix + "'" + QUEN_DEMO + "'" + (headless ? " --headless" : "") +
                          options + " --script " + sp + " --drive C=" + dir_ + "/c --windir " +
                          dir_ + "/win 2>" + dir_ + "/err.txt";
        Outcome r;
        FILE *p = popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }
    std::string dir_;
};

TEST_F(DemoE2E, HeadlessWindowsTextAndScreenshot) {
    std::string png = dir_ + "/shot.png";
    Outcome r = Drive(
        "# the demo's frame and children\nwindows\ntext\nmsgbox\nscreenshot " + png + "\n", true);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("QuenDemo 0 \"Platform Demo\" 40 30 600 400 visible active\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n  mdiclient 10000 \"\" "), std::string::npos) << r.out;
    // MDI children get their ids from 4100 in creation order; the last made is active.
    EXPECT_NE(r.out.find("\n    DemoBitmap 4100 \"Bitmap\" "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n    DemoShapes 4101 \"Shapes\" "), std::string::npos);
    EXPECT_NE(r.out.find("\n    DemoText 4102 \"Text\" 52 80 300 150 visible focus\n"),
              std::string::npos);
    // Texts in reading order with screen positions: the caption, the menu bar, the children.
    size_t frameText = r.out.find("QuenDemo \"Platform Demo\"\n");
    ASSERT_NE(frameText, std::string::npos) << r.out;
    EXPECT_TRUE(TextAt(r.out, "\"Platform Demo\"", frameText).found);
    Box file = TextAt(r.out, "\"File\"", frameText),
        window = TextAt(r.out, "\"Window\"", frameText);
    ASSERT_TRUE(file.found && window.found) << r.out;
    EXPECT_EQ(file.y, window.y);
    EXPECT_LT(file.x, window.x);
    size_t a = r.out.find("DemoText \"Text\"\n");
    ASSERT_NE(a, std::string::npos) << r.out;
    size_t l1 = r.out.find("\"The platform draws text,\"", a),
           l2 = r.out.find("\"shapes and bitmaps\"", a);
    EXPECT_NE(l1, std::string::npos);
    EXPECT_LT(l1, l2);
    EXPECT_NE(r.out.find("\"Answer: none yet\"", a), std::string::npos);
    EXPECT_NE(r.out.find("none\n"), std::string::npos);
    cairo_surface_t *s = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), 1024);
    EXPECT_EQ(cairo_image_surface_get_height(s), 768);
    auto px = [&](int x, int y) {
        cairo_surface_flush(s);
        auto *d = cairo_image_surface_get_data(s);
        return *(uint32_t *)(d + y * cairo_image_surface_get_stride(s) + x * 4) & 0xFFFFFF;
    };
    // The active captions (frame and Text child) are dark blue, the inactive Shapes caption
    // white; the red rectangle of the shapes window is red, the bitmap's checkerboard teal.
    EXPECT_EQ(px(120, 40), 0x000080u);
    EXPECT_EQ(px(100, 92), 0x000080u);
    EXPECT_EQ(px(400, 92), 0xFFFFFFu);
    EXPECT_EQ(px(405, 130), 0xFF0000u);
    EXPECT_EQ(px(64 + 12, 272 + 4), 0x008080u);
    cairo_surface_destroy(s);
}

TEST_F(DemoE2E, SettingsDialogByKeyboard) {
    // Alt+F, S opens the dialog from its template; typing replaces the selected name; Tab and
    // Space toggle Bold; Alt+L picks Large; Tab reaches the list (Down*3: Blue) and the combo
    // box (Down: System); Enter presses OK.
    Outcome r = Drive(
        "key Alt+F\nkey S\nwindows\ntype Ada\nkey Tab\nkey Space\nkey Alt+L\nkey Tab\n"
        "key Down*3\nkey Tab\nkey Down\nwindows\nkey Enter\nwindows\ntext\n",
        true);
    ASSERT_EQ(r.status, 0) << r.out;
    size_t open = r.out.find("Dialog 0 \"Settings\" ");
    ASSERT_NE(open, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("visible active\n", open), std::string::npos);
    EXPECT_NE(r.out.find("  edit 101 \"World\" ", open), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("QuenDemo 0 \"Platform Demo\" 40 30 600 400 visible disabled\n", open),
              std::string::npos);
    size_t chosen = r.out.find("Dialog 0 \"Settings\" ", open + 1);
    ASSERT_NE(chosen, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  edit 101 \"Ada\" ", chosen), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    * \"Blue\"\n", chosen), std::string::npos);
    EXPECT_NE(r.out.find("  combobox 132 \"System\" ", chosen), std::string::npos);
    EXPECT_NE(r.out.find(" visible focus\n", r.out.find("combobox 132", chosen)),
              std::string::npos);
    // After OK the dialog is gone, the frame enabled, and the text window shows the choices.
    size_t after =
        r.out.find("QuenDemo 0 \"Platform Demo\" 40 30 600 400 visible active\n", chosen);
    ASSERT_NE(after, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Dialog 0 \"Settings\"", after), std::string::npos);
    EXPECT_NE(r.out.find("\"Hello, Ada!\"", after), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"Large, Blue, System, bold\"", after), std::string::npos) << r.out;
}

TEST_F(DemoE2E, SettingsDialogByMouseAndCancel) {
    // Where things are: the File popup's items, then the dialog's controls.
    Outcome menu = Drive(
        "click 61 60\ntext\nkey Esc\nkey Esc\nkey Alt+F\nkey S\nwindows\ntext\nkey Esc\n", true);
    ASSERT_EQ(menu.status, 0) << menu.out;
    Box settings = TextAt(menu.out, "\"Settings...\"");
    Box italic = WindowBox(menu.out, "button 112 \"&Italic\""),
        small = WindowBox(menu.out, "button 121 \"&Small\"");
    Box green = TextAt(menu.out, "\"Green\"", menu.out.find("listbox \"\"\n"));
    Box ok = WindowBox(menu.out, "button 1 \"&OK\""),
        cancel = WindowBox(menu.out, "button 2 \"&Cancel\"");
    ASSERT_TRUE(settings.found && italic.found && small.found && green.found && ok.found &&
                cancel.found)
        << menu.out;
    // The menu by mouse, the dialog by mouse, then OK.
    Outcome r =
        Drive("click 61 60\n" + Click(settings) + Click(italic) + Click(small) +
                  Click(green, 10, 4) + "windows\n" + Click(ok, ok.w / 2, ok.h / 2) + "text\n",
              true);
    ASSERT_EQ(r.status, 0) << r.out;
    size_t dlg = r.out.find("Dialog 0 \"Settings\" ");
    ASSERT_NE(dlg, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    * \"Green\"\n", dlg), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"Small, Green, Helv, italic\""), std::string::npos) << r.out;
    // Cancel leaves the settings as they were.
    Outcome c = Drive("key Ctrl+S\n" + Click(italic) + Click(cancel, cancel.w / 2, cancel.h / 2) +
                          "windows\ntext\n",
                      true);
    ASSERT_EQ(c.status, 0) << c.out;
    EXPECT_EQ(c.out.find("Dialog 0 \"Settings\""), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("\"Medium, Black, Helv\""), std::string::npos) << c.out;
}

TEST_F(DemoE2E, MessageBoxIsAnsweredByKeys) {
    struct Case {
        std::string keys, answer;
    } cases[] = {{"key Enter\n", "Yes"}, {"key Esc\n", "Cancel"}, {"key Tab\nkey Enter\n", "No"}};
    for (const Case &k : cases) {
        Outcome r = Drive("key Ctrl+M\nmsgbox\n" + k.keys + "msgbox\ntext\n", true);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("caption: Platform Demo\ntext: The platform draws message boxes.\\nDo "
                             "you like this one?\n"),
                  0u)
            << r.out;
        EXPECT_NE(r.out.find("\nnone\n"), std::string::npos) << k.answer;
        EXPECT_NE(r.out.find("\"Answer: " + k.answer + "\""), std::string::npos) << r.out;
    }
}

// The rectangles of the three children in a `windows` output, from `from` on.
std::vector<Box> Children(const std::string &out, size_t from) {
    std::string rest = out.substr(from);
    return {WindowBox(rest, "DemoBitmap 4100 \"Bitmap\""),
            WindowBox(rest, "DemoShapes 4101 \"Shapes\""),
            WindowBox(rest, "DemoText 4102 \"Text\"")};
}

TEST_F(DemoE2E, WindowMenuTilesAndCascadesByMouseKeyboardAndKeys) {
    Outcome where = Drive("click 105 60\ntext\n", true);
    Box tile = TextAt(where.out, "\"Tile\""), cascade = TextAt(where.out, "\"Cascade\"");
    ASSERT_TRUE(tile.found && cascade.found) << where.out;
    // The Window menu lists the children after its own items.
    EXPECT_TRUE(TextAt(where.out, "\"3 Text\"").found) << where.out;
    Outcome r = Drive("click 105 60\n" + Click(tile) +
                          "windows\nkey Alt+W\nkey C\nwindows\nkey Shift+F4\nwindows\n",
                      true);
    ASSERT_EQ(r.status, 0) << r.out;
    Box client = WindowBox(r.out, "mdiclient 10000 \"\"");
    ASSERT_TRUE(client.found);
    size_t second = r.out.find("QuenDemo 0", 1), third = r.out.find("QuenDemo 0", second + 1);
    ASSERT_NE(third, std::string::npos) << r.out;
    for (size_t at : {(size_t)0, third}) {
        // Tiled: side by side columns filling the client exactly.
        std::vector<Box> kids = Children(r.out, at);
        int width = 0;
        for (const Box &k : kids) {
            ASSERT_TRUE(k.found) << r.out;
            EXPECT_EQ(k.y, client.y);
            EXPECT_EQ(k.h, client.h);
            width += k.w;
        }
        EXPECT_EQ(width, client.w);
        std::vector<int> lefts = {kids[0].x, kids[1].x, kids[2].x};
        std::sort(lefts.begin(), lefts.end());
        EXPECT_EQ(lefts[0], client.x);
    }
    // Cascaded: one size, each a step right and down, the active Text window in front, last.
    std::vector<Box> kids = Children(r.out, second);
    int step = kids[1].x - kids[0].x;
    EXPECT_GT(step, 0);
    EXPECT_EQ(kids[0].x, client.x);
    EXPECT_EQ(kids[0].y, client.y);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(kids[i].x - kids[i - 1].x, step);
        EXPECT_EQ(kids[i].y - kids[i - 1].y, step);
        EXPECT_EQ(kids[i].w, kids[0].w);
        EXPECT_EQ(kids[i].h, kids[0].h);
    }
    EXPECT_NE(r.out.find("DemoText 4102 \"Text\" " + std::to_string(kids[2].x) + " " +
                             std::to_string(kids[2].y) + " " + std::to_string(kids[2].w) + " " +
                             std::to_string(kids[2].h) + " visible focus\n",
                         second),
              std::string::npos)
        << r.out;
}

TEST_F(DemoE2E, MaximisedChildMergesIntoTheMenuBar) {
    // A double click on the Text window's caption maximises it: its system menu joins the bar
    // at the left (the bar's popups move right by one place), the frame's title names it, and
    // Alt+W still opens the Window menu, now the third item.
    Outcome r =
        Drive("text\ndblclick 200 89\nwindows\ntext\nkey Alt+W\ntext\nkey Esc\nkey Esc\n", true);
    ASSERT_EQ(r.status, 0) << r.out;
    Box before = TextAt(r.out, "\"File\"");
    size_t tree = r.out.find("QuenDemo 0 \"Platform Demo - Text\" 40 30 600 400 visible active\n");
    ASSERT_NE(tree, std::string::npos) << r.out;
    Box client = WindowBox(r.out.substr(tree), "mdiclient 10000 \"\"");
    Box text = WindowBox(r.out.substr(tree), "DemoText 4102 \"Text\"");
    ASSERT_TRUE(client.found && text.found);
    // The child's frame lies outside the client; its client area is the client's.
    EXPECT_LT(text.x, client.x);
    EXPECT_GT(text.x + text.w, client.x + client.w);
    size_t merged = r.out.find("QuenDemo \"Platform Demo - Text\"\n", tree);
    ASSERT_NE(merged, std::string::npos) << r.out;
    Box after = TextAt(r.out, "\"File\"", merged);
    ASSERT_TRUE(before.found && after.found);
    EXPECT_EQ(after.y, before.y);
    EXPECT_GT(after.x, before.x);
    EXPECT_TRUE(TextAt(r.out, "\"Arrange Icons\"", merged).found) << r.out;
}

TEST_F(DemoE2E, ScriptErrorsEndWithStatusTwo) {
    Outcome r = Drive("windows\nfrobnicate 3\nwindows\n", true);
    EXPECT_EQ(r.status, 2);
    // Output stops at the bad line.
    EXPECT_EQ(r.out.find("QuenDemo"), r.out.rfind("QuenDemo"));
    std::ifstream err(dir_ + "/err.txt");
    std::stringstream ss;
    ss << err.rdbuf();
    EXPECT_NE(ss.str().find("frobnicate"), std::string::npos);
}

TEST_F(DemoE2E, QuitClosesTheProgram) {
    Outcome r = Drive("quit\nwait 10\n", true);
    EXPECT_EQ(r.status, 0);
}

TEST_F(DemoE2E, SdlUnderXvfbGivesTheSamePixels) {
    if (system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    std::string a = dir_ + "/headless.png", b = dir_ + "/sdl.png";
    std::string script =
        "click 300 200\nwait 100\nkey Alt+F\nkey S\ntype Ada\nkey Tab\nkey Space\nscreenshot ";
    Outcome h = Drive(script + a + "\n", true);
    ASSERT_EQ(h.status, 0);
    // --screen keeps the SDL run's screen fixed, as the headless one, so the pixels compare.
    // Under the sanitizer build the SDL run does not check leaks: SDL's video and session-bus
    // libraries keep one-time allocations to exit, some in libraries SDL loads and unloads
    // itself, which LeakSanitizer cannot name.
    Outcome x = Drive(script + b + "\n", false,
                      "SDL_VIDEODRIVER=x11 ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                      "detect_leaks=0\" xvfb-run -a -s '-screen 0 1280x1024x24' ",
                      " --screen 1024x768");
    ASSERT_EQ(x.status, 0) << "the SDL run failed";
    cairo_surface_t *sa = cairo_image_surface_create_from_png(a.c_str());
    cairo_surface_t *sb = cairo_image_surface_create_from_png(b.c_str());
    ASSERT_EQ(cairo_surface_status(sa), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_surface_status(sb), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(sa), cairo_image_surface_get_width(sb));
    ASSERT_EQ(cairo_image_surface_get_height(sa), cairo_image_surface_get_height(sb));
    int w = cairo_image_surface_get_width(sa), hgt = cairo_image_surface_get_height(sa);
    int diff = 0;
    for (int y = 0; y < hgt; ++y) {
        auto *ra =
            (uint32_t *)(cairo_image_surface_get_data(sa) + y * cairo_image_surface_get_stride(sa));
        auto *rb =
            (uint32_t *)(cairo_image_surface_get_data(sb) + y * cairo_image_surface_get_stride(sb));
        for (int x = 0; x < w; ++x) diff += (ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF);
    }
    EXPECT_EQ(diff, 0);
    cairo_surface_destroy(sa);
    cairo_surface_destroy(sb);
}

}  // namespace
