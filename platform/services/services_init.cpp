// Sets up the built-in service modules when the platform starts.
#include "platform/services/services.h"

#include "platform/kernel/problems.h"

namespace plat {

void RegisterPrinterDrivers();  // printer_drivers.cpp
void RegisterShellModule();     // shell_module.cpp

void RegisterServiceModules() {
    RegisterPrinterDrivers();
    RegisterShellModule();
}

void InstallProblemBoxes() {
    SetProblemTeller([](const std::string &text) {
        MessageBox(0, text.c_str(), "QUEN", MB_OK | MB_ICONEXCLAMATION);
    });
}

}  // namespace plat
