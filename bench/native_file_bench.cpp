// Saving and loading a closed triangle sphere of 8 d (2 d - 1) faces as the
// native data file, text and binary, beside building the same solid from
// its face lists (MakeMesh with the solid flag), the work a load replaces.
// Both forms should cost a flat time per face as the sphere grows; loading
// the binary form should beat building from face lists.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_temp_file.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"

namespace {

struct Sphere {
  std::vector<zv_Vector> vertices;
  std::vector<std::vector<int>> faces;
  zv_Solid solid;
};

// One sphere per size, built once.
Sphere& sphereOf(int divide) {
  static std::map<int, std::unique_ptr<Sphere>> made;
  std::unique_ptr<Sphere>& slot = made[divide];
  if (slot) return *slot;
  slot = std::make_unique<Sphere>();
  Sphere* sphere = slot.get();
  zv_IndexFaceSet set;
  set.makeSphere(divide, 1);
  sphere->vertices.assign(set.getPositions().begin(), set.getPositions().end());
  const int n = set.getCornerCount();
  const std::vector<std::uint32_t>& indices = set.getFaceIndices();
  for (size_t f = 0; f * n < indices.size(); ++f) {
    std::vector<int> face;
    for (int k = 0; k < n; ++k) face.push_back(static_cast<int>(indices[f * n + k]) + 1);
    sphere->faces.push_back(face);
  }
  sphere->solid.MakeMesh(&sphere->vertices, &sphere->faces, nullptr, true);
  return *sphere;
}


void setCounters(benchmark::State& state, const Sphere& sphere) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sphere.faces.size()));
  state.counters["faces"] = static_cast<double>(sphere.faces.size());
}

void BM_NativeSave(benchmark::State& state) {
  const int form = static_cast<int>(state.range(0));
  Sphere& sphere = sphereOf(static_cast<int>(state.range(1)));
  const zvbench::TempFile file("native_bench", form ? ".bin" : ".txt");
  for (auto _ : state) benchmark::DoNotOptimize(sphere.solid.writeDataFile(file.path(), form));
  setCounters(state, sphere);
}

void BM_NativeLoad(benchmark::State& state) {
  const int form = static_cast<int>(state.range(0));
  Sphere& sphere = sphereOf(static_cast<int>(state.range(1)));
  const zvbench::TempFile file("native_bench", form ? ".bin" : ".txt");
  sphere.solid.writeDataFile(file.path(), form);
  zv_Solid loaded;
  for (auto _ : state) {
    if (!loaded.readDataFile(file.path(), true)) state.SkipWithError("load failed");
  }
  setCounters(state, sphere);
}

// The reference: the same solid built from its face lists.
void BM_BuildFromFaceLists(benchmark::State& state) {
  Sphere& sphere = sphereOf(static_cast<int>(state.range(0)));
  zv_Solid solid;
  for (auto _ : state) {
    solid.Init();
    benchmark::DoNotOptimize(solid.MakeMesh(&sphere.vertices, &sphere.faces, nullptr, true));
  }
  setCounters(state, sphere);
}

BENCHMARK(BM_NativeSave)
    ->ArgNames({"form", "divide"})
    ->ArgsProduct({{0, 1}, {25, 79, 250}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeLoad)
    ->ArgNames({"form", "divide"})
    ->ArgsProduct({{0, 1}, {25, 79, 250}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFromFaceLists)
    ->ArgName("divide")
    ->Arg(25)
    ->Arg(79)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond);

}  // namespace
