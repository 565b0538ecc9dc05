// Shared helpers of the services tests: environment overrides restored at
// the end, small file and process helpers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "common/temp_drive.h"

namespace svc_test {

inline std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFile(const std::string &path, const std::string &text, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
}

// Standard output of a command line run through popen (test tools only: pdftotext, pdfinfo).
inline std::string RunTool(const std::string &cmd) {
    std::string out;
    if (FILE *f = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        pclose(f);
    }
    return out;
}

// Sets environment variables for the life of the object and restores them afterwards.
class EnvGuard {
public:
    void set(const std::string &name, const std::string &value) {
        if (!saved_.count(name)) {
            const char *v = getenv(name.c_str());
            saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string &name) {
        set(name, "");
        unsetenv(name.c_str());
    }
    ~EnvGuard() {
        for (auto &kv : saved_) {
            if (kv.second)
                setenv(kv.first.c_str(), kv.second->c_str(), 1);
            else
                unsetenv(kv.first.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// PDF files directly in a folder.
inline std::vector<std::string> PdfFiles(const std::string &dir) {
    std::vector<std::string> v;
    std::error_code ec;
    for (auto &e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".pdf") v.push_back(e.path().string());
    return v;
}

}  // namespace svc_test
