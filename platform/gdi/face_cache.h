// Measurements of font files kept between runs, so a start does not open (and inflate) every
// bitmap font file of a face to learn its sizes, nor load every glyph of a font to learn its
// widths. An entry is valid only while its file
// keeps the size and modification time it had when it was measured.
#pragma once

#include <string>

namespace plat::gdi {

struct FileProbe {
    int cellHeight = 0;
    int charHeight = 0;
    bool usable = false;
    int ascent = 0;
};

// The cache file: $XDG_CACHE_HOME/quen/faces, else ~/.cache/quen/faces; empty when neither is set.
std::string FaceCachePath();
// The stored measurement of a font file, if the file is unchanged since it was stored.
bool CachedProbe(const std::string &path, int faceIndex, FileProbe &out);
// Records a fresh measurement (written by SaveFaceCache).
void StoreProbe(const std::string &path, int faceIndex, const FileProbe &probe);
// The widths of a realised font, from all its glyphs.
struct FontWidths {
    int maxWidth = 0;
    int aveWidth = 0;
    bool fixedPitch = false;
};
// The stored widths of a font of a file at a pixel size with its synthesised styles.
bool CachedWidths(const std::string &path, int faceIndex, int pixelSize, bool bold, bool italic,
                  FontWidths &out);
void StoreWidths(const std::string &path, int faceIndex, int pixelSize, bool bold, bool italic,
                 const FontWidths &widths);
// Writes the cache atomically (a temporary file renamed over it) when something new was stored.
void SaveFaceCache();
// Whether a font file exists as a regular file; its stamp is then known for the lookups.
bool FontFileExists(const std::string &path);
// Forgets what was read, so the next lookup reads the cache file and the font files' stamps
// again.
void ForgetFaceCache();

}  // namespace plat::gdi
