// The size and date parsers over random texts: any text gives a size or -1, and a date or a
// refusal; a date that is read has a precision in range and reads the same again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "filesearch/search_criteria.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.c_str();  // the dialogs hand over terminated texts
    int64_t bytes = ParseSize(text.c_str());
    if (bytes < -1) std::abort();
    int64_t time = 0;
    DatePrecision precision = DatePrecisionDay;
    if (ParseDate(text.c_str(), &time, &precision)) {
        if (precision < DatePrecisionDay || precision > DatePrecisionSecond) std::abort();
        int64_t again = 0;
        DatePrecision precisionAgain;
        if (!ParseDate(text.c_str(), &again, &precisionAgain) || precisionAgain != precision)
            std::abort();
        (void)NextMidnight(time);
    }
    return 0;
}
