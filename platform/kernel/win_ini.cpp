// WIN.INI on first start: the program list, extension associations, the PDF printer and the
// host's CUPS queues as printers.
#include <sys/stat.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/kernel_internal.h"

namespace plat {
bool RunCapture(std::vector<std::string> argv, int timeoutMs, std::string &out);

namespace {
// A queue name that can stand in a profile line as it is.
bool SafeQueueName(const std::string &n) {
    if (n.empty() || n.size() > 64) return false;
    for (unsigned char c : n)
        if (c <= ' ' || c >= 0x7F || c == '=' || c == ',' || c == '[' || c == ']' || c == ';')
            return false;
    return true;
}
}  // namespace

std::vector<std::string> CupsQueues() {
    std::string out;
    std::vector<std::string> queues;
    if (!RunCapture({"lpstat", "-a"}, 3000, out)) return queues;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::string name = line.substr(0, line.find(' '));
        if (SafeQueueName(name) && name != "PDF") queues.push_back(name);
    }
    return queues;
}

void EnsureWinIni(const std::string &windowsDir) {
    std::string path = windowsDir + "/WIN.INI";
    struct stat st;
    if (windowsDir.empty() || stat(path.c_str(), &st) == 0) return;
    std::vector<std::string> queues = CupsQueues();
    std::string s;
    s += "[windows]\n";
    s += "Programs=com exe bat pif\n";
    s += "Documents=\n";
    s += "device=PDF,PDF,QUEN Print\n";
    s += "BorderWidth=3\n";
    s += "\n[Extensions]\n";
    for (const char *ext : {"txt", "ini", "log", "doc", "md", "c", "h", "cpp"})
        s += std::string(ext) + "=Notepad.exe ^." + ext + "\n";
    s += "\n[devices]\nPDF=PDF,QUEN Print\n";
    for (const auto &q : queues) s += q + "=CUPS," + q + "\n";
    s += "\n[PrinterPorts]\nPDF=PDF,QUEN Print,15,45\n";
    for (const auto &q : queues) s += q + "=CUPS," + q + ",15,45\n";
    std::string tmp = path + ".new";
    FILE *f = std::fopen(tmp.c_str(), "wx");
    if (!f) return;
    bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) std::remove(tmp.c_str());
}

}  // namespace plat
