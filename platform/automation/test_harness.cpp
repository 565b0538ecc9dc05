// The in-process harness: the platform started headless on temporary folders, driven by the
// same lines as the automation driver.
#include "platform/automation/test_harness.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>

#include "platform/automation/driver.h"
#include "platform/host/backend.h"
#include "platform/kernel/platform_config.h"
#include "platform/user/dialogs/message_box_answers.h"
#include "platform/user/input.h"

namespace plat::test {

namespace {

// Runs the platform headless on a temporary folder tree and feeds it driver lines from a test. The
// input methods all go through run, which executes a line, feeds leftover keys, lets waits pass on
// the program clock and empties the message queue. The query methods empty the queue first, so
// they report a settled screen. While modal runs a blocking call, ModalIdle is the idle hook and
// takes its answers from the variables here, which are shared by all harness objects.
Harness *s_current = nullptr;
std::deque<std::string> s_answers;
// Idle calls with no answer left within one modal call: the first three press Esc, the fourth
// aborts.
int s_idleWithoutAnswer = 0;
std::string s_modalOutput;

bool ModalIdle() {
    if (s_answers.empty()) {
        // A modal loop waits for input nobody gave: cancel it rather than hang the test.
        if (++s_idleWithoutAnswer > 3) {
            fprintf(stderr, "test harness: a modal loop kept waiting with no answer left\n");
            abort();
        }
        fprintf(stderr, "test harness: modal loop idle with no answer left; pressing Esc\n");
        LineResult r;
        ExecuteDriverLine("key Esc", r);
        return true;
    }
    std::string line = s_answers.front();
    // Removed before it runs, so a line that does not parse is reported once and not tried again.
    s_answers.pop_front();
    LineResult r;
    if (!ExecuteDriverLine(line, r)) {
        fprintf(stderr, "test harness: bad answer line: %s (%s)\n", line.c_str(), r.error.c_str());
        return true;
    }
    s_modalOutput += r.output;
    // Only the clock is moved here; the modal loop that called the hook fetches the messages
    // itself.
    if (r.waitMs > 0) CurrentBackend()->advance((DWORD)r.waitMs);
    return true;
}

}  // namespace

Harness::Harness(const HarnessOptions &opts) {
    // mkdtemp replaces the X characters in place, so this must be a writable array; the result
    // points into it and is copied to root_.
    char tmpl[] = "/tmp/quen-test-XXXXXX";
    char *root = mkdtemp(tmpl);
    if (!root) {
        perror("mkdtemp");
        abort();
    }
    root_ = root;
    namespace fs = std::filesystem;
    PlatformConfig cfg;
    windir_ = root_ + "/WINDOWS";
    fs::create_directories(windir_);
    cfg.windowsDir = windir_;
    cfg.defaultDrives = false;
    // Drive C is always there. With extraDrives "de" the folders are drive_C, drive_D and drive_E.
    std::string letters = "C" + opts.extraDrives;
    for (char c : letters) {
        std::string d = root_ + "/drive_" + std::string(1, (char)toupper((unsigned char)c));
        fs::create_directories(d);
        dirs_.push_back(d);
        DriveMapping m;
        m.letter = (char)toupper((unsigned char)c);
        m.hostDir = d;
        cfg.drives.push_back(m);
    }
    // The folders exist by now, and the kernel gets its drives before the platform starts on them.
    ConfigureKernel(cfg);
    StartOptions so;
    so.headless = true;
    so.width = opts.width;
    so.height = opts.height;
    StartPlatform(so);
    s_current = this;
}

// Takes things down in reverse order of the setup, so the folders go only after the platform has
// stopped.
Harness::~Harness() {
    StopPlatform();
    ResetKernelForTests();
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    s_current = nullptr;
}

// Compares the end of each path, in uppercase: 'd' looks for "/drive_D". A letter without a folder
// gives an empty string.
std::string Harness::driveDir(char letter) const {
    std::string want = "/drive_" + std::string(1, (char)toupper((unsigned char)letter));
    for (const std::string &d : dirs_)
        if (d.size() >= want.size() && d.compare(d.size() - want.size(), want.size(), want) == 0)
            return d;
    return "";
}

std::string Harness::windowsDir() const { return windir_; }

void Harness::pump() {
    MSG m;
    for (long guard = 0; guard < 1000000; ++guard) {
        if (!PeekMessage(&m, 0, 0, 0, PM_REMOVE)) return;
        // Swallowed, so a test can go on after the program has asked to quit.
        if (m.message == WM_QUIT) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    fprintf(stderr, "test harness: the queue never went idle\n");
    abort();
}

void Harness::wait(DWORD ms) {
    Backend *b = CurrentBackend();
    DWORD target = b->now() + ms;
    for (;;) {
        pump();
        // The signed difference stays right when the 32-bit clock wraps: a target of 5 at time
        // 0xFFFFFFFB leaves 10.
        int left = (int)(target - b->now());
        if (left <= 0) break;
        int next = MsUntilNextTimer();
        if (next < 0 || next > left) next = left;
        // Goes from timer to timer so that each is handled at its time. At least 1 ms passes per
        // round, so a timer that is already due cannot stall the loop.
        b->advance((DWORD)std::max(next, 1));
    }
    pump();
}

bool Harness::run(const std::string &line, std::string *output, std::string *error) {
    LineResult r;
    bool ok = ExecuteDriverLine(line, r);
    // Written on success too, then empty; output is written only for a line that parsed.
    if (error) *error = r.error;
    if (!ok) return false;
    while (r.keysLeft) {
        // Empties the queue before each further batch, so no more than one is ever waiting.
        pump();
        PressKeys(r);
    }
    if (r.waitMs >= 0) wait((DWORD)r.waitMs);
    if (r.sleepMs > 0) PollExternalSources(r.sleepMs);
    pump();
    if (output) *output = r.output;
    return true;
}

void Harness::key(const std::string &spec) { run("key " + spec); }
void Harness::type(const std::string &text) { run("type " + text); }
void Harness::click(int x, int y) { run("click " + std::to_string(x) + " " + std::to_string(y)); }
void Harness::rclick(int x, int y) { run("rclick " + std::to_string(x) + " " + std::to_string(y)); }
void Harness::dblclick(int x, int y) {
    run("dblclick " + std::to_string(x) + " " + std::to_string(y));
}
void Harness::drag(int x1, int y1, int x2, int y2) {
    run("drag " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
        std::to_string(y2));
}
void Harness::command(UINT id) { run("command " + std::to_string(id)); }

std::string Harness::windows() {
    pump();
    return QueryWindows();
}
std::string Harness::text() {
    pump();
    return QueryText();
}
std::string Harness::msgbox() {
    pump();
    return QueryMsgBox();
}
std::string Harness::clipboard() {
    pump();
    return QueryClipboard();
}

int Harness::modal(const std::function<int()> &open, const std::vector<std::string> &answer) {
    s_answers.assign(answer.begin(), answer.end());
    s_modalOutput.clear();
    s_idleWithoutAnswer = 0;
    // Must be in place before open is called, since that returns only when its modal loop has
    // ended. The previous hook comes back afterwards and unused answers are dropped.
    IdleHook old = SetIdleHook(ModalIdle);
    int r = open();
    SetIdleHook(old);
    s_answers.clear();
    pump();
    return r;
}

// Refers to the shared buffer, which the next modal call clears; copy it to keep it.
const std::string &Harness::modalOutput() const { return s_modalOutput; }

void AnswerMessageBoxes(MessageBoxAnswer answer) {
    plat::dlg::SetMessageBoxAnswerer(std::move(answer));
}

}  // namespace plat::test
