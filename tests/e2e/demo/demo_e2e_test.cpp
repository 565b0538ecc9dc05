// Runs the demonstration program through the automation driver: the window tree, the text
// on screen and a screenshot headless; the same script through the SDL backend under Xvfb
// must give the same pixels.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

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

    Outcome Drive(const std::string &script, bool headless, const std::string &prefix = "") {
        std::string sp = dir_ + "/script.txt";
        std::ofstream(sp) << script;
        std::string cmd = prefix + "'" + QUEN_DEMO + "'" + (headless ? " --headless" : "") +
                          " --script " + sp + " --drive C=" + dir_ + "/c --windir " + dir_ + "/win 2>" +
                          dir_ + "/err.txt";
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
    Outcome r = Drive("# the demo's frame and children\nwindows\ntext\nmsgbox\nscreenshot " + png + "\n", true);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("QuenDemo 0 \"Platform Demo\" 40 30 460 260 visible focus active\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  DemoText 101 \"Text\" "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  DemoShapes 102 \"Shapes\" "), std::string::npos);
    EXPECT_NE(r.out.find("  DemoBitmap 103 \"Bitmap\" "), std::string::npos);
    // Texts in reading order with screen positions, the caption title among them.
    size_t a = r.out.find("DemoText \"Text\"\n");
    ASSERT_NE(a, std::string::npos) << r.out;
    size_t l1 = r.out.find("\"The platform draws text,\"", a), l2 = r.out.find("\"shapes and bitmaps\"", a);
    EXPECT_NE(l1, std::string::npos);
    EXPECT_LT(l1, l2);
    EXPECT_NE(r.out.find("\"Platform Demo\"\n", r.out.find("QuenDemo \"Platform Demo\"\n") + 1), std::string::npos);
    EXPECT_NE(r.out.find("none\n"), std::string::npos);
    cairo_surface_t *s = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), 1024);
    EXPECT_EQ(cairo_image_surface_get_height(s), 768);
    // The active caption is dark blue, the red rectangle of the shapes window is red.
    auto px = [&](int x, int y) {
        cairo_surface_flush(s);
        auto *d = cairo_image_surface_get_data(s);
        return *(uint32_t *)(d + y * cairo_image_surface_get_stride(s) + x * 4) & 0xFFFFFF;
    };
    EXPECT_EQ(px(120, 40), 0x000080u);
    EXPECT_EQ(px(300, 95), 0xFF0000u);
    cairo_surface_destroy(s);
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
    if (system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    std::string a = dir_ + "/headless.png", b = dir_ + "/sdl.png";
    std::string script = "click 300 200\nwait 100\nscreenshot ";
    Outcome h = Drive(script + a + "\n", true);
    ASSERT_EQ(h.status, 0);
    Outcome x = Drive(script + b + "\n", false, "SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1280x1024x24' ");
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
        auto *ra = (uint32_t *)(cairo_image_surface_get_data(sa) + y * cairo_image_surface_get_stride(sa));
        auto *rb = (uint32_t *)(cairo_image_surface_get_data(sb) + y * cairo_image_surface_get_stride(sb));
        for (int x = 0; x < w; ++x) diff += (ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF);
    }
    EXPECT_EQ(diff, 0);
    cairo_surface_destroy(sa);
    cairo_surface_destroy(sb);
}

}  // namespace
