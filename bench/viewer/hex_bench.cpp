// Hex rows for a whole file, block by block, written to standard output: the viewer's hex
// formatting measured beside xxd on the same file (run_hex.sh prints them side by side).
#include <cstdio>
#include <cstring>
#include <vector>

#include "viewer/hex_rows.h"

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_hex_rows FILE\n");
        return 2;
    }
    FILE *f = fopen(argv[1], "rb");
    if (!f) {
        perror(argv[1]);
        return 1;
    }
    std::vector<BYTE> block(30720);
    std::vector<char> out(1920 * 78 + 1);
    int64_t offset = 0;
    size_t n;
    while ((n = fread(block.data(), 1, block.size(), f)) > 0) {
        char *p = out.data();
        for (size_t i = 0; i < n; i += 16) {
            int count = n - i < 16 ? (int)(n - i) : 16;
            FormatHexRow(p, offset + (int64_t)i, block.data() + i, count, FALSE);
            p[kHexRowChars] = '\n';
            p += kHexRowChars + 1;
        }
        fwrite(out.data(), 1, (size_t)(p - out.data()), stdout);
        offset += (int64_t)n;
    }
    fclose(f);
    return 0;
}
