// Profile (INI) files inside the platform: reading a host file's section, and the file name
// rules of the profile calls (a bare name lies in the Windows directory).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace plat {

// Key/value pairs of a section of a host INI file, in file order (first of duplicates only).
std::vector<std::pair<std::string, std::string>> ProfileSectionEntries(const std::string &hostPath,
                                                                       const std::string &section);
// Host path of a profile file name as the application passes it ("QUEN.INI", "C:\X\A.INI").
std::string ProfileHostPath(const char *file);
// Writes one key in a host INI file (value nullptr deletes, key nullptr deletes the section).
// False when the file was left as it was (too large, read-only, a dangling link, a full disk);
// the reason is told once through ReportProblem.
bool ProfileWriteHost(const std::string &hostPath, const char *section, const char *key,
                      const char *value);
// Contents read in place of a missing file (empty text: none). WIN.INI's built-in defaults use
// this when the file could not be created.
void SetProfileStandIn(const std::string &hostPath, const std::string &text);
// Forgets cached file contents (tests that edit files behind the kernel's back).
void ProfileFlushCache();

}  // namespace plat
