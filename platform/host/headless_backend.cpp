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
    std::shared_ptr<const std::string> getClipboardText() override { return clip_; }
    void setClipboardText(std::shared_ptr<const std::string> utf8) override {
        clip_ = std::move(utf8);
    }
    void setCursorImage(const uint32_t *, int, int, int, int) override {}
    bool isHeadless() const override { return true; }

private:
    DWORD clock_ = 10000;  // not zero, so "time since start" arithmetic never wraps
    std::shared_ptr<const std::string> clip_;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(int, int) {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace plat
