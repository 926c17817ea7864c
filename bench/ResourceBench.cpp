// Resource lookups: the same name again (the kind's one-entry cache, as a
// control drawing the same texture every frame) beside names that change on
// every call (a search of the kind's map), over a map of 1,000 animations.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/resource/Animation.h"
#include "engine/resource/ResourceManager.h"

namespace {

constexpr int kResources = 1000;

std::string NameOf(int i) { return "bench.anim_" + std::to_string(i); }

struct Filled {
    Filled() {
        for (int i = 0; i < kResources; ++i) {
            auto entry = std::make_unique<ResourceEntry>();
            entry->object = reinterpret_cast<ResourceObject>(new Animation);
            (void)manager.Add(RESOURCE_ANIMATION, NameOf(i).c_str(), entry, 1);
            names.push_back(NameOf(i));
        }
    }
    ResourceManager manager;
    std::vector<std::string> names;
};

void BM_LookupSameName(benchmark::State& state) {
    Filled filled;
    const char* name = filled.names[kResources / 2].c_str();
    for (auto _ : state)
        benchmark::DoNotOptimize(filled.manager.GetObject(RESOURCE_ANIMATION, name));
}
BENCHMARK(BM_LookupSameName);

void BM_LookupChangingName(benchmark::State& state) {
    Filled filled;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(filled.manager.GetObject(RESOURCE_ANIMATION, filled.names[i].c_str()));
        i = (i + 7) % filled.names.size();
    }
}
BENCHMARK(BM_LookupChangingName);

void BM_LookupBareName(benchmark::State& state) {
    ResourceManager manager;
    auto entry = std::make_unique<ResourceEntry>();
    entry->object = reinterpret_cast<ResourceObject>(new Animation);
    (void)manager.Add(RESOURCE_ANIMATION, "_GLOBAL.button", entry, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.GetObject(RESOURCE_ANIMATION, "button"));
}
BENCHMARK(BM_LookupBareName);

}  // namespace
