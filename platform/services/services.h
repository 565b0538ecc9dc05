// The platform's built-in service modules and their hooks, set up when the platform starts:
// the "PDF" and "CUPS" printer drivers (EXTDEVICEMODE, DEVICEMODE and the job finisher that
// hands CUPS jobs to lp) and the help engine's window class.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "windows.h"

namespace plat {

// Registers "PDF.drv" and "CUPS.drv" with the kernel and installs the printing hooks.
void RegisterServiceModules();

// From now on, problems the platform reports (plat::ReportProblem) show as message boxes;
// those reported before (at start-up) show now.
void InstallProblemBoxes();

// The printer driver entries, also reachable through LoadLibrary/GetProcAddress.
int PdfExtDeviceMode(HWND owner, HINSTANCE driver, DEVMODE *out, LPCSTR device, LPCSTR port,
                     const DEVMODE *in, LPCSTR profile, UINT mode);
void PdfDeviceMode(HWND owner, HINSTANCE driver, LPCSTR device, LPCSTR port);
int CupsExtDeviceMode(HWND owner, HINSTANCE driver, DEVMODE *out, LPCSTR device, LPCSTR port,
                      const DEVMODE *in, LPCSTR profile, UINT mode);
void CupsDeviceMode(HWND owner, HINSTANCE driver, LPCSTR device, LPCSTR port);

// A device's stored settings (section "Printer DEVICE" of QUENPLAT.INI in the Windows
// directory): DMPAPER_LETTER or DMPAPER_A4, DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE.
struct PrinterSettings {
    int paper = DMPAPER_LETTER;
    int orientation = DMORIENT_PORTRAIT;
};
PrinterSettings LoadPrinterSettings(const std::string &device);
void SavePrinterSettings(const std::string &device, const PrinterSettings &s);

// Sends a finished PDF to a CUPS queue: runs `lp -d QUEUE FILE` directly (no shell) in a
// process group of its own and waits for it without spinning, asking stillWanted (when given)
// every 50 ms; false from it, or a minute without an end, ends lp's whole group. True only
// when lp ran and exited with status 0. The spool file is removed either way.
bool SendToCupsQueue(const std::string &pdfHostPath, const std::string &queue,
                     const std::function<bool()> &stillWanted = nullptr);

}  // namespace plat
