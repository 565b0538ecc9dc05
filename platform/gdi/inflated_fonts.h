// Compressed bitmap font files kept inflated in the user's cache folder (beside the face cache,
// in quen/fonts), so a later start maps the plain copy instead of inflating the file again. A
// copy is named after its file's path and the size and modification time the file had, so a
// changed font file is inflated anew (and its old copy removed).
#pragma once

#include <string>
#include <vector>

namespace plat::gdi {

// The plain copy of a compressed font file, or "" when none is stored for the file as it is now.
std::string InflatedCopy(const std::string &path);
// Stores the inflated bytes of a compressed font file (a temporary file renamed into place).
void StoreInflatedCopy(const std::string &path, const std::vector<unsigned char> &bytes);

}  // namespace plat::gdi
