// SortEntries on 100,000 listing slots in each shape, beside std::sort of the same slots: the
// two should stay within a factor of two of each other.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "dirs/dir_read.h"

namespace {

// Times two sorts on identical slots, one run for each shape number from 0 to 4. Every iteration
// sorts a fresh copy made while the clock is paused, and both sorts compare through CountedNames,
// so their compare counts can be set beside their times.
constexpr int kSlots = 100000;
long s_compares = 0;
int CountedNames(const void *a, const void *b) {
    ++s_compares;
    return CompareNames(a, b);
}

std::vector<DirEntry> Shape(int shape) {
    std::vector<DirEntry> v(kSlots);
    // The fixed seed gives both benchmarks the same slots for a given shape.
    std::mt19937 rng(3);
    for (int i = 0; i < kSlots; ++i) {
        // Shape 2 draws a random key for every hundredth slot, 1,000 of the 100,000.
        int key = shape == 0   ? i                                           // ordered
                  : shape == 1 ? kSlots - i                                  // reversed
                  : shape == 2 ? (i % 100 == 0 ? (int)(rng() % kSlots) : i)  // nearly ordered
                  : shape == 3 ? 7                                           // all equal
                               : (int)(rng() % kSlots);                      // random
        // Padding to seven digits makes text order follow key order: f0000009.txt comes before
        // f0000010.txt.
        std::snprintf(v[i].name, sizeof v[i].name, "f%07d.txt", key);
        v[i].size = key;
    }
    return v;
}

void BM_SortEntries(benchmark::State &state) {
    const std::vector<DirEntry> base = Shape((int)state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<DirEntry> v = base;
        state.ResumeTiming();
        // Reset in each iteration, so the reported counter covers the last sort alone.
        s_compares = 0;
        SortEntries(v.data(), v.size(), sizeof(DirEntry), CountedNames);
        benchmark::DoNotOptimize(v.data());
    }
    state.counters["compares"] = (double)s_compares;
}

void BM_StdSort(benchmark::State &state) {
    const std::vector<DirEntry> base = Shape((int)state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<DirEntry> v = base;
        state.ResumeTiming();
        s_compares = 0;
        // std::sort needs a strict less-than, so equal names, as throughout shape 3, must give
        // false.
        std::sort(v.begin(), v.end(),
                  [](const DirEntry &a, const DirEntry &b) { return CountedNames(&a, &b) < 0; });
        benchmark::DoNotOptimize(v.data());
    }
    state.counters["compares"] = (double)s_compares;
}

}  // namespace

BENCHMARK(BM_SortEntries)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
