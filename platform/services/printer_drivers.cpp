// The built-in printer drivers. "PDF" writes each job as a PDF file in the port's folder;
// "CUPS" writes the same PDF in a private spool folder and hands it to `lp -d QUEUE` (the port
// is the queue's name). Both offer the same setup: paper size Letter or A4 and the orientation,
// through EXTDEVICEMODE (the program's stored DEVMODE) and DEVICEMODE (the driver's own
// settings, kept per device in QUENPLAT.INI; a DC created without a DEVMODE uses them).
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/print_hooks.h"
#include "platform/kernel/platform_config.h"
#include "platform/rc/resources.h"
#include "platform/services/services.h"
#include "platform/user/dialogs/template_dialog.h"

extern char **environ;

namespace plat {

namespace {

constexpr const char *kSettingsFile = "QUENPLAT.INI";
// The setup dialog's controls.
constexpr int kIdLetter = 101, kIdA4 = 102, kIdPortrait = 103, kIdLandscape = 104;
// lp gets this long to take a job before it counts as failed (the abort dialog can end it
// sooner).
constexpr int kLpTimeoutMs = 60000;

std::string Section(const std::string &device) {
    std::string s = "Printer ";
    for (char c : device.empty() ? std::string("PDF") : device)
        s += (c == '[' || c == ']') ? '_' : c;
    return s;
}

rc::DialogItem Item(const char *cls, const char *text, int id, DWORD style, int x, int y, int cx,
                    int cy) {
    rc::DialogItem it;
    it.className = cls;
    it.text = text;
    it.id = id;
    it.style = WS_CHILD | WS_VISIBLE | style;
    it.x = x;
    it.y = y;
    it.cx = cx;
    it.cy = cy;
    return it;
}

rc::DialogTemplate SetupTemplate(const std::string &device) {
    rc::DialogTemplate t;
    t.caption = (device.empty() ? std::string("Printer") : device) + " Setup";
    t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.x = 30;
    t.y = 30;
    t.cx = 176;
    t.cy = 98;
    t.items = {
        Item("button", "Paper Size", -1, BS_GROUPBOX, 6, 4, 110, 42),
        Item("button", "&Letter (8.5 x 11 in)", kIdLetter,
             BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 15, 100, 12),
        Item("button", "&A4 (210 x 297 mm)", kIdA4, BS_AUTORADIOBUTTON, 12, 29, 100, 12),
        Item("button", "Orientation", -1, BS_GROUPBOX, 6, 50, 110, 42),
        Item("button", "&Portrait", kIdPortrait, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 61,
             100, 12),
        Item("button", "La&ndscape", kIdLandscape, BS_AUTORADIOBUTTON, 12, 75, 100, 12),
        Item("button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 122, 8, 48, 14),
        Item("button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 122, 26, 48, 14),
    };
    return t;
}

BOOL CALLBACK SetupProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG: {
            auto *s = reinterpret_cast<PrinterSettings *>(lp);
            SetWindowLong(dlg, DWL_USER, (LONG_PTR)s);
            CheckRadioButton(dlg, kIdLetter, kIdA4, s->paper == DMPAPER_A4 ? kIdA4 : kIdLetter);
            CheckRadioButton(dlg, kIdPortrait, kIdLandscape,
                             s->orientation == DMORIENT_LANDSCAPE ? kIdLandscape : kIdPortrait);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wp) == IDOK) {
                auto *s = reinterpret_cast<PrinterSettings *>(GetWindowLong(dlg, DWL_USER));
                if (s) {
                    s->paper = IsDlgButtonChecked(dlg, kIdA4) ? DMPAPER_A4 : DMPAPER_LETTER;
                    s->orientation = IsDlgButtonChecked(dlg, kIdLandscape) ? DMORIENT_LANDSCAPE
                                                                           : DMORIENT_PORTRAIT;
                }
                EndDialog(dlg, IDOK);
                return TRUE;
            }
            if (LOWORD(wp) == IDCANCEL) {
                EndDialog(dlg, IDCANCEL);
                return TRUE;
            }
            break;
    }
    return FALSE;
}

// Shows the setup dialog on s; IDOK with s changed, IDCANCEL with s as it was.
int RunSetupDialog(HWND owner, const std::string &device, PrinterSettings &s) {
    PrinterSettings work = s;
    rc::DialogTemplate t = SetupTemplate(device);
    HWND dlg = dlg::CreateFromTemplate(GetCurrentInstance(), t, owner, SetupProc, (LPARAM)&work,
                                       true, false);
    if (!dlg) return -1;
    int r = dlg::RunModal(dlg, false);
    if (r == IDOK) s = work;
    return r == IDOK ? IDOK : IDCANCEL;
}

void FillDevMode(DEVMODE &dm, const std::string &device, const PrinterSettings &s) {
    std::memset(&dm, 0, sizeof dm);
    std::strncpy(dm.dmDeviceName, device.c_str(), CCHDEVICENAME - 1);
    dm.dmSpecVersion = 0x030A;
    dm.dmDriverVersion = 0x0100;
    dm.dmSize = sizeof(DEVMODE);
    dm.dmDriverExtra = 0;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    dm.dmOrientation = (INT16)s.orientation;
    dm.dmPaperSize = (INT16)s.paper;
    // Tenths of a millimetre.
    dm.dmPaperLength = s.paper == DMPAPER_A4 ? 2970 : 2794;
    dm.dmPaperWidth = s.paper == DMPAPER_A4 ? 2100 : 2159;
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmPrintQuality = 300;
    dm.dmColor = 1;
}

int ExtDeviceMode(HWND owner, DEVMODE *out, LPCSTR device, const DEVMODE *in, UINT mode) {
    std::string dev = device ? std::string(device, strnlen(device, 256)) : "";
    if (mode == 0) return (int)sizeof(DEVMODE);
    PrinterSettings s = LoadPrinterSettings(dev);
    if ((mode & DM_MODIFY) && in) {
        // Only the fields the block says it carries, and only values this driver knows.
        if ((in->dmFields & DM_PAPERSIZE) &&
            (in->dmPaperSize == DMPAPER_A4 || in->dmPaperSize == DMPAPER_LETTER))
            s.paper = in->dmPaperSize;
        if ((in->dmFields & DM_ORIENTATION) &&
            (in->dmOrientation == DMORIENT_PORTRAIT || in->dmOrientation == DMORIENT_LANDSCAPE))
            s.orientation = in->dmOrientation;
    }
    if (mode & DM_PROMPT) {
        int r = RunSetupDialog(owner, dev, s);
        if (r != IDOK) return r < 0 ? -1 : IDCANCEL;
        // What the user chose in the driver's dialog stays the device's setting.
        SavePrinterSettings(dev, s);
    } else if (mode & DM_UPDATE) {
        SavePrinterSettings(dev, s);
    }
    if (mode & DM_COPY) {
        if (!out) return -1;
        FillDevMode(*out, dev, s);
    }
    return IDOK;
}

void DeviceMode(HWND owner, LPCSTR device) {
    std::string dev = device ? std::string(device, strnlen(device, 256)) : "";
    PrinterSettings s = LoadPrinterSettings(dev);
    if (RunSetupDialog(owner, dev, s) == IDOK) SavePrinterSettings(dev, s);
}

// A folder only this user can enter, for the PDF of a job on its way to lp.
std::string SpoolFolder() {
    std::string base;
    const char *xdg = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (xdg && xdg[0] == '/' && stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
        base = std::string(xdg) + "/quen";
    else
        base = "/tmp/quen-" + std::to_string(getuid());
    for (const std::string &d : {base, base + "/print"}) {
        if (mkdir(d.c_str(), 0700) != 0 && errno != EEXIST) return "";
        if (lstat(d.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return "";
        if ((st.st_mode & 077) && chmod(d.c_str(), 0700) != 0) return "";
    }
    return base + "/print";
}

}  // namespace

PrinterSettings LoadPrinterSettings(const std::string &device) {
    PrinterSettings s;
    char buf[32];
    std::string sec = Section(device);
    GetPrivateProfileString(sec.c_str(), "Paper", "", buf, sizeof buf, kSettingsFile);
    if (!strcasecmp(buf, "A4")) s.paper = DMPAPER_A4;
    GetPrivateProfileString(sec.c_str(), "Orientation", "", buf, sizeof buf, kSettingsFile);
    if (!strcasecmp(buf, "Landscape")) s.orientation = DMORIENT_LANDSCAPE;
    return s;
}

void SavePrinterSettings(const std::string &device, const PrinterSettings &s) {
    std::string sec = Section(device);
    WritePrivateProfileString(sec.c_str(), "Paper", s.paper == DMPAPER_A4 ? "A4" : "Letter",
                              kSettingsFile);
    WritePrivateProfileString(sec.c_str(), "Orientation",
                              s.orientation == DMORIENT_LANDSCAPE ? "Landscape" : "Portrait",
                              kSettingsFile);
}

namespace {

// Ends lp and whatever it started (its own process group): politely, then for good.
void EndGroup(pid_t pid, int &status) {
    kill(-pid, SIGTERM);
    for (int i = 0; i < 20; ++i) {  // a second to go
        if (waitpid(pid, &status, WNOHANG) == pid) {
            kill(-pid, SIGKILL);  // children that outlived it
            return;
        }
        timespec nap = {0, 50 * 1000 * 1000};
        nanosleep(&nap, nullptr);
    }
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

enum class LpEnd { Exited, TimedOut, Cancelled };

// Waits for lp without spinning: a pidfd polled in short steps, between which stillWanted (the
// job's abort procedure, which keeps the abort dialog live) may cancel the job.
LpEnd WaitForLp(pid_t pid, int &status, const std::function<bool()> &stillWanted) {
    int pidfd = (int)syscall(SYS_pidfd_open, pid, 0);
    timespec t0;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    LpEnd end = LpEnd::TimedOut;
    for (;;) {
        pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid || (w < 0 && errno != EINTR)) {
            end = LpEnd::Exited;
            break;
        }
        if (stillWanted && !stillWanted()) {
            end = LpEnd::Cancelled;
            break;
        }
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        long ms = (t.tv_sec - t0.tv_sec) * 1000 + (t.tv_nsec - t0.tv_nsec) / 1000000;
        if (ms > kLpTimeoutMs) break;
        int step = stillWanted ? 50 : (int)std::min<long>(kLpTimeoutMs - ms + 1, 1000);
        if (pidfd >= 0) {
            pollfd p = {pidfd, POLLIN, 0};
            poll(&p, 1, step);
        } else {
            timespec nap = {0, step * 1000L * 1000L};
            nanosleep(&nap, nullptr);
        }
    }
    if (pidfd >= 0) close(pidfd);
    if (end != LpEnd::Exited) EndGroup(pid, status);
    return end;
}

// A job that did not reach the queue: its spool file goes, and the reason is said.
bool JobFailed(const std::string &pdf, const std::string &why) {
    unlink(pdf.c_str());
    std::fprintf(stderr, "quen: %s; the job was not printed\n", why.c_str());
    return false;
}

}  // namespace

bool SendToCupsQueue(const std::string &pdf, const std::string &queueIn,
                     const std::function<bool()> &stillWanted) {
    std::string queue = queueIn;
    while (!queue.empty() && (queue.back() == ':' || queue.back() == ' ')) queue.pop_back();
    // A queue name is one word; an empty one or one that would read as an option is refused.
    if (queue.empty() || queue[0] == '-' || queue.find_first_of(" \t\r\n/") != std::string::npos)
        return JobFailed(pdf, "no valid CUPS queue name \"" + queueIn + "\"");
    std::vector<std::string> words = {"lp", "-d", queue, pdf};
    std::vector<char *> argv;
    for (auto &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    // lp's "request id is ..." must not mix with the program's own output.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    // Its own process group, so that ending the job ends what lp started too.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, "lp", &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return JobFailed(pdf, std::string("cannot run lp (") + std::strerror(rc) + ")");
    int status = 0;
    switch (WaitForLp(pid, status, stillWanted)) {
        case LpEnd::Cancelled: return JobFailed(pdf, "the job was cancelled");
        case LpEnd::TimedOut: return JobFailed(pdf, "lp did not finish");
        case LpEnd::Exited: break;
    }
    // Children lp left behind have no use once it has ended.
    kill(-pid, SIGKILL);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return JobFailed(pdf, "lp -d " + queue + " failed");
    unlink(pdf.c_str());
    return true;
}

int PdfExtDeviceMode(HWND owner, HINSTANCE, DEVMODE *out, LPCSTR device, LPCSTR, const DEVMODE *in,
                     LPCSTR, UINT mode) {
    return ExtDeviceMode(owner, out, device, in, mode);
}
void PdfDeviceMode(HWND owner, HINSTANCE, LPCSTR device, LPCSTR) { DeviceMode(owner, device); }
int CupsExtDeviceMode(HWND owner, HINSTANCE, DEVMODE *out, LPCSTR device, LPCSTR, const DEVMODE *in,
                      LPCSTR, UINT mode) {
    return ExtDeviceMode(owner, out, device, in, mode);
}
void CupsDeviceMode(HWND owner, HINSTANCE, LPCSTR device, LPCSTR) { DeviceMode(owner, device); }

void RegisterPrinterDrivers() {
    RegisterBuiltinModule("PDF.drv",
                          {{"EXTDEVICEMODE", reinterpret_cast<FARPROC>(&PdfExtDeviceMode)},
                           {"DEVICEMODE", reinterpret_cast<FARPROC>(&PdfDeviceMode)}});
    RegisterBuiltinModule("CUPS.drv",
                          {{"EXTDEVICEMODE", reinterpret_cast<FARPROC>(&CupsExtDeviceMode)},
                           {"DEVICEMODE", reinterpret_cast<FARPROC>(&CupsDeviceMode)}});
    SetPrinterDefaults(
        [](const std::string &, const std::string &device, int &paper, int &orientation) {
            PrinterSettings s = LoadPrinterSettings(device);
            paper = s.paper;
            orientation = s.orientation;
            return true;
        });
    SetPrintSpoolFolder([](const std::string &driver, const std::string &) {
        return strcasecmp(driver.c_str(), "CUPS") == 0 ? SpoolFolder() : std::string();
    });
    SetPrintJobFinisher([](const std::string &path, const std::string &driver, const std::string &,
                           const std::string &port, const std::function<bool()> &stillWanted) {
        if (strcasecmp(driver.c_str(), "CUPS") != 0) return true;
        return SendToCupsQueue(path, port, stillWanted);
    });
}

}  // namespace plat
