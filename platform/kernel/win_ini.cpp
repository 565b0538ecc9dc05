// WIN.INI on first start: the program list, extension associations, the PDF printer and the
// host's CUPS queues as printers. When the file cannot be created (a read-only or full Windows
// directory) the user is told once and the same defaults are read from memory instead.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/kernel_internal.h"
#include "platform/kernel/problems.h"
#include "platform/kernel/profile.h"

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
// Writes `text` as a new file at `path` through a fresh temporary file beside it, so a
// leftover of an earlier attempt never stands in the way. Returns 0 or the errno.
int CreateFileAtomically(const std::string &path, const std::string &text) {
    std::string tmp = path + ".XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0) return errno;
    fchmod(fd, 0644);
    int err = 0;
    size_t off = 0;
    while (off < text.size() && !err) {
        ssize_t n = write(fd, text.data() + off, text.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            err = n < 0 ? errno : ENOSPC;
        else
            off += (size_t)n;
    }
    if (!err && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    if (!err && rename(name.data(), path.c_str()) != 0) err = errno;
    if (err) unlink(name.data());
    return err;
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
    SetProfileStandIn(path, "");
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
    // An earlier version's temporary name, left by a start that ended half-way.
    unlink((path + ".new").c_str());
    if (int err = CreateFileAtomically(path, s)) {
        ReportProblem("Could not create " + path + ": " + std::strerror(err) +
                      ". The program runs with its built-in settings.");
        SetProfileStandIn(path, s);
    }
}

}  // namespace plat
