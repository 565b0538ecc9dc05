// The headless backend: the screen stays in memory, the clock is virtual (it moves only when
// the program is told to let time pass) and input comes from the automation driver or tests.
#include "platform/host/backend.h"

namespace plat {

namespace {

class HeadlessBackend : public Backend {
public:
    const char *name() const override { return "headless"; }
    void present(cairo_surface_t *, const RECT &) override {}
    bool pump(int timeoutMs) override {
        return PollExternalSources(timeoutMs < 0 ? 1000 : timeoutMs);
    }
    DWORD now() override { return clock_; }
    void advance(DWORD ms) override { clock_ += ms; }
    bool getClipboardText(std::string &utf8) override {
        utf8 = clip_;
        return has_;
    }
    void setClipboardText(const std::string &utf8) override {
        clip_ = utf8;
        has_ = true;
    }
    void setCursorImage(const uint32_t *, int, int, int, int) override {}
    bool isHeadless() const override { return true; }

private:
    DWORD clock_ = 10000;  // not zero, so "time since start" arithmetic never wraps
    std::string clip_;
    bool has_ = false;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(int, int) {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace plat
