// Checking a layout file: the cost must grow with the file's size alone, however many keys a
// hostile file holds.

#include <benchmark/benchmark.h>

#include <string>

#include "game/road/RoadLayout.h"

namespace {

// A valid section followed by n distinct keys the checker has to look at before refusing.
std::string ManyKeys(int n) {
    std::string text = R"({"points": [[0, 0, 0], [0, 0, 10]])";
    for (int i = 0; i < n; ++i)
        text += ",\"k" + std::to_string(i) + "\": 0";
    return text + "}";
}

void BM_CheckManyKeys(benchmark::State& state) {
    const std::string text = ManyKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        RoadCreator::LayoutError error;
        benchmark::DoNotOptimize(RoadCreator::ParseRoadLayout(text, "many.json", error));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CheckManyKeys)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
