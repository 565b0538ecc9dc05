// The single-instance link's message reader: the input is cut into chunks of sizes it chooses
// itself (as recv hands them over), fed one by one, then the connection ends. A complete
// message must be well formed (a known kind, a text within bounds and without NUL), a reader
// must never take bytes after the one message, and the same bytes in one piece must give the
// same outcome.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/services/instance_message.h"
#include "platform/services/single_instance.h"

namespace {

void Check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

using Reader = plat::InstanceMessageReader;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    // The chunk sizes first, then the bytes of the connection.
    std::vector<size_t> cuts;
    size_t ncuts = fdp.ConsumeIntegralInRange<size_t>(0, 16);
    for (size_t i = 0; i < ncuts; ++i) cuts.push_back(fdp.ConsumeIntegralInRange<size_t>(1, 64));
    std::string bytes = fdp.ConsumeRemainingBytesAsString();

    Reader chunked;
    size_t at = 0, cut = 0;
    while (at < bytes.size()) {
        size_t n = cut < cuts.size() ? cuts[cut++] : bytes.size() - at;
        if (n > bytes.size() - at) n = bytes.size() - at;
        Reader::State st = chunked.feed(bytes.data() + at, n);
        at += n;
        if (st == Reader::Bad) break;  // the listener stops reading here
    }
    chunked.finish();

    Reader whole;
    whole.feed(bytes.data(), bytes.size());
    whole.finish();
    Check(chunked.state() == whole.state(), "the outcome depends on the chunks");

    if (whole.state() == Reader::Complete) {
        Check(whole.kind() == 'R' || whole.kind() == 'O', "unknown kind delivered");
        Check(whole.kind() == 'O' || whole.text().empty(), "raise with text");
        Check(whole.text().size() <= plat::kInstanceMaxText, "text too long");
        Check(whole.text().find('\0') == std::string::npos, "NUL in the text");
        Check(chunked.text() == whole.text() && chunked.kind() == whole.kind(),
              "chunks give another message");
        // One message per connection: its exact size, nothing after it.
        Check(bytes.size() == 9 + whole.text().size(), "bytes after the message taken");
    }
    return 0;
}
