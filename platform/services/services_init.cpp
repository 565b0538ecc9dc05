// Sets up the built-in service modules when the platform starts.
#include "platform/services/services.h"

namespace plat {

void RegisterPrinterDrivers();  // printer_drivers.cpp
void RegisterShellModule();     // shell_module.cpp

void RegisterServiceModules() {
    RegisterPrinterDrivers();
    RegisterShellModule();
}

}  // namespace plat
