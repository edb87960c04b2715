#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "math/zv_HeapBase.h"

// n positions of which half repeat an earlier one, in the interleaved way
// the faces of a model file repeat their shared corners.
static std::vector<zv_Vector> makePositions(int n) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> coord(-100.0, 100.0);
  std::vector<zv_Vector> positions;
  positions.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    if (i % 2 == 1) {
      std::uniform_int_distribution<size_t> earlier(0, positions.size() - 1);
      positions.push_back(positions[earlier(rng)]);
    } else {
      positions.emplace_back(coord(rng), coord(rng), coord(rng));
    }
  }
  return positions;
}

static void BM_HeapBaseMerge(benchmark::State& state) {
  const std::vector<zv_Vector> positions = makePositions(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    zv_HeapBase<zv_Vector> set;
    for (const zv_Vector& v : positions) benchmark::DoNotOptimize(set.getID(v));
    benchmark::DoNotOptimize(set.getSize());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HeapBaseMerge)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
