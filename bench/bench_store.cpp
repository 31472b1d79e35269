/*
 * Times single reads and writes of a KeyValueStore that lives in a temporary directory. Each
 * benchmark builds its own DiskStore, returns early if Ready reports that it did not open, and
 * fills in the keys it will read before the timed loop starts. Opening, filling and removing the
 * store therefore stay out of the measured time. The read benchmarks cover keys that were set and
 * one that was not, and the last benchmark compares a read-write-read sequence with and without a
 * batch.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;

// A real file on disk, so every set pays for its WAL commit as the game would.
class DiskStore {
  public:
    DiskStore() {
        std::random_device rd;
        // The process id and a random number keep runs, and stores within one run, from sharing a
        // directory.
        dir_ = fs::temp_directory_path() /
               ("coinroad-bench-store-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        store_ = KeyValueStore::Open(dir_ / "progress.db", &error_);
    }
    ~DiskStore() {
        // The store is closed before its directory is deleted, so no file is removed while still
        // open.
        store_.reset();
        // With an error code, remove_all reports failure there instead of throwing, which in a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // False after telling the benchmark why, so it can return at once.
    bool Ready(benchmark::State& state) {
        if (!store_)
            state.SkipWithError(error_.c_str());
        return store_ != nullptr;
    }
    // Neither operator checks for null, so use them only after Ready has returned true.
    KeyValueStore* operator->() { return store_.get(); }
    KeyValueStore& operator*() { return *store_; }

  private:
    fs::path dir_;
    std::string error_;
    std::unique_ptr<KeyValueStore> store_;
};

// The count must stay 64: callers wrap their index with `& 63`.
std::array<std::string, 64> MakeKeys() {
    std::array<std::string, 64> keys;
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = "progress.key." + std::to_string(i);
    return keys;
}

void BM_SetInt(benchmark::State& state) {
    DiskStore store;
    if (!store.Ready(state))
        return;
    const auto keys = MakeKeys();
    size_t i = 0;
    int32_t v = 0;
    for (auto _ : state) {
        // At i = 64 the mask gives 0 again, so key 0, set to 1 on the first pass, now gets 65: a
        // rewrite always changes the value.
        store->SetInt(keys[i++ & 63], ++v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt);

void BM_SetFloat(benchmark::State& state) {
    DiskStore store;
    if (!store.Ready(state))
        return;
    float v = 0.f;
    for (auto _ : state) {
        store->SetFloat("best.distance", v += 0.25f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetFloat);

void BM_GetIntHit(benchmark::State& state) {
    DiskStore store;
    if (!store.Ready(state))
        return;
    const auto keys = MakeKeys();
    for (size_t k = 0; k < keys.size(); ++k)
        store->SetInt(keys[k], static_cast<int32_t>(k));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt(keys[i++ & 63]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIntHit);

void BM_GetFloatHit(benchmark::State& state) {
    DiskStore store;
    if (!store.Ready(state))
        return;
    store->SetFloat("best.distance", 166.667f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetFloat("best.distance"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetFloatHit);

void BM_GetMiss(benchmark::State& state) {
    DiskStore store;
    if (!store.Ready(state))
        return;
    const auto keys = MakeKeys();
    for (size_t k = 0; k < keys.size(); ++k)
        store->SetInt(keys[k], static_cast<int32_t>(k));
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt("never.written", -1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetMiss);

// A coin pickup: read the balance, write the new one, read it back to report it. Alone each
// call is its own transaction; in a batch the three share one commit.
void BM_CoinReadWriteRead(benchmark::State& state) {
    DiskStore store;
    if (!store.Ready(state))
        return;
    const bool batched = state.range(0) != 0;
    store->SetFloat("Coins", 0.f);
    for (auto _ : state) {
        // Declared inside the loop, so the batch ends with each pass and its closing work is timed
        // too.
        std::optional<KeyValueStore::Batch> batch;
        if (batched)
            batch.emplace(*store);
        const float coins = store->GetFloat("Coins") + 1.f;
        store->SetFloat("Coins", coins);
        benchmark::DoNotOptimize(store->GetFloat("Coins"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoinReadWriteRead)->ArgName("batched")->Arg(0)->Arg(1);

}  // namespace
