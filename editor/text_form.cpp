// The text test and the line-end forms of an editor's text.
#include "editor/text_form.h"

// Judges whether bytes are text and converts line ends both ways. A run of 256 bytes passes and
// the 257th makes it binary. LinesEndInLfOnly guards the conversion: with no CR in the source,
// CrLfToLf can undo LfToCrLf exactly.
TextVerdict TestText(std::string_view bytes) {
    size_t run = 0;
    for (char c : bytes) {
        if (c == 0) return TextVerdict::Binary;
        if (c == '\n' || c == '\r') {
            run = 0;
        } else if (++run > 256) {
            return TextVerdict::Binary;
        }
    }
    return TextVerdict::Text;
}

bool LinesEndInLfOnly(std::string_view bytes) {
    return bytes.find('\n') != std::string_view::npos && bytes.find('\r') == std::string_view::npos;
}

std::string LfToCrLf(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Drops a CR only when an LF follows, so a lone CR, even as the last byte, is kept.
std::string CrLfToLf(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) out += bytes[i];
    return out;
}
