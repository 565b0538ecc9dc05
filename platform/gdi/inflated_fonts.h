// Compressed bitmap font files kept inflated in the user's cache folder (beside the face cache,
// in quen/fonts), so a later start maps the plain copy instead of inflating the file again. A
// copy is named after its file's path and the size and modification time the file had, so a
// changed font file is inflated anew (and its old copy removed).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace plat::gdi {

// The plain copy of a compressed font file, or "" when none is stored for the file as it is now.
std::string InflatedCopy(const std::string &path);
// Stores the inflated bytes of a compressed font file (a temporary file renamed into place).
void StoreInflatedCopy(const std::string &path, const std::vector<unsigned char> &bytes);

// What the caches kept per font file share (the inflated copies, the rendered glyphs):
// The folder quen/SUB beside the face cache; "" without a cache folder.
std::string FontCacheFolder(const char *sub);
// "<hash of the path>-<size>-<seconds>-<nanoseconds>" for the font file as it is now, which
// starts the names of what is stored for it; "" when the file cannot be stamped.
std::string FontFileStamp(const std::string &path);
// Writes folder/name (a temporary file renamed into place), then removes what is stored there
// for the font file under another stamp. False when it could not be written.
bool StoreFontCacheFile(const std::string &folder, const std::string &name, const std::string &path,
                        const void *bytes, size_t size);

}  // namespace plat::gdi
