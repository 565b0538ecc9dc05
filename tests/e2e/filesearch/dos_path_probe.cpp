// Prints the DOS path of each host path read from standard input, one a line, with drive D:
// mapped to the folder given as the only argument: the names the file search lists for the
// files that find and grep report.
#include <cctype>
#include <iostream>
#include <string>

#include "platform/kernel/platform_config.h"
#include "windows.h"

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: dos_path_probe WINDIR DRIVE_T_DIR < host paths\n";
        return 2;
    }
    plat::PlatformConfig config;
    config.windowsDir = argv[1];
    config.defaultDrives = false;
    config.drives.push_back({'T', argv[2], plat::kDriveFixed});
    plat::ConfigureKernel(config);
    std::string line;
    while (std::getline(std::cin, line)) {
        char dos[512];
        if (!HostToDosPath(line.c_str(), dos, sizeof dos)) {
            std::cout << "?" << line << "\n";
            continue;
        }
        std::string out = dos;
        for (char &c : out) c = (char)toupper((unsigned char)c);
        std::cout << out << "\n";
    }
    return 0;
}
