// The current printer: WIN.INI's device, the printer DC and the driver's own setup.
#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "print/print_state.h"

// Splits the current printer's device string into name, driver and port and keeps them in
// g_printer, shared by the functions here, with the driver's device mode. PrinterSetup loads the
// driver and lets it fill a new device mode block. CreatePrinterDC reads the printer first, gets a
// device mode if none is stored, drops one that names another printer, then opens the DC.
PrinterChoice g_printer;

namespace {

// Returns the comma-separated part at index, without outer spaces, or nothing when there are too
// few commas. For "Laser,PSCRIPT,LPT1:" and index 1, start becomes 6, the next comma is at 13, and
// the part is "PSCRIPT".
std::string Field(const std::string &s, size_t index) {
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        size_t comma = s.find(',', start);
        if (comma == std::string::npos) return "";
        start = comma + 1;
    }
    size_t end = s.find(',', start);
    std::string f = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!f.empty() && f.front() == ' ') f.erase(0, 1);
    while (!f.empty() && f.back() == ' ') f.pop_back();
    return f;
}

}  // namespace

void SetPrinterDevice(const std::string &device) {
    g_printer.device = device;
    g_printer.name = Field(device, 0);
    g_printer.driver = Field(device, 1);
    g_printer.port = Field(device, 2);
    // Set even when a part came out empty, so ReadPrinterDevice does not go back to WIN.INI.
    g_printer.read = TRUE;
}

BOOL ReadPrinterDevice() {
    if (!g_printer.read) {
        char buf[256] = {};
        GetProfileString("windows", "device", "", buf, sizeof buf);
        SetPrinterDevice(buf);
    }
    return !g_printer.name.empty() && !g_printer.driver.empty() && !g_printer.port.empty();
}

int PrinterSetup(HWND owner, int mode) {
    if (!ReadPrinterDevice()) return 0;
    char lib[80];
    snprintf(lib, sizeof lib, "%s.drv", g_printer.driver.c_str());
    HINSTANCE driver = LoadLibrary(lib);
    // LoadLibrary reports failure as a value below 32, not as null.
    if ((uintptr_t)driver < 32) return 0;
    int result = 0;
    if (auto ext = (EXTDEVICEMODEPROC)GetProcAddress(driver, "EXTDEVICEMODE")) {
        // Without an output block the driver returns the size it needs, which can exceed
        // sizeof(DEVMODE) because drivers append private data.
        int size = ext(owner, driver, nullptr, g_printer.name.c_str(), g_printer.port.c_str(),
                       nullptr, nullptr, 0);
        HLOCAL block = size > 0 ? LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, (UINT)size) : 0;
        if (block) {
            auto *out = (DEVMODE *)LocalLock(block);
            const DEVMODE *in =
                g_printer.devMode ? (const DEVMODE *)LocalLock(g_printer.devMode) : nullptr;
            int r = ext(owner, driver, out, g_printer.name.c_str(), g_printer.port.c_str(), in,
                        nullptr, (UINT)(mode | (in ? 8 : 0)));
            if (in) LocalUnlock(g_printer.devMode);
            LocalUnlock(block);
            if (r == IDOK) {
                // The old block was the driver's input, so it is freed only after the call, and
                // only when the new one replaces it.
                if (g_printer.devMode) LocalFree(g_printer.devMode);
                g_printer.devMode = block;
                result = 1;
            } else {
                LocalFree(block);
            }
        }
    } else if (auto dm = (DEVICEMODEPROC)GetProcAddress(driver, "DEVICEMODE")) {
        dm(owner, driver, g_printer.name.c_str(), g_printer.port.c_str());
    }
    FreeLibrary(driver);
    return result;
}

HDC CreatePrinterDC() {
    if (!ReadPrinterDevice()) return 0;
    if (!g_printer.devMode) PrinterSetup(g_app.frame, DM_COPY);
    if (g_printer.devMode) {
        auto *dm = (const DEVMODE *)LocalLock(g_printer.devMode);
        bool stale = !dm || lstrcmpi(dm->dmDeviceName, g_printer.name.c_str()) != 0;
        LocalUnlock(g_printer.devMode);
        if (stale) {
            LocalFree(g_printer.devMode);
            g_printer.devMode = 0;
        }
    }
    const void *dm = g_printer.devMode ? LocalLock(g_printer.devMode) : nullptr;
    HDC dc = CreateDC(g_printer.driver.c_str(), g_printer.name.c_str(), g_printer.port.c_str(), dm);
    if (dm) LocalUnlock(g_printer.devMode);
    return dc;
}
