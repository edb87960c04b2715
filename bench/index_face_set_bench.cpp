#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "shape/zv_IndexFaceSet.h"

// A square grid of about n vertices, two triangles per cell, with every
// normal computed: the state an animated mesh is in between frames.
static void buildGrid(zv_IndexFaceSet& s, int n) {
  const int side = static_cast<int>(std::sqrt(static_cast<double>(n)));
  std::vector<zv_Vector> positions;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) positions.emplace_back(i, j, 0);
  std::vector<int> indices;
  auto id = [side](int i, int j) { return j * side + i; };
  for (int j = 0; j + 1 < side; ++j) {
    for (int i = 0; i + 1 < side; ++i) {
      indices.insert(indices.end(), {id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      indices.insert(indices.end(), {id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  }
  s.makeIFSet(static_cast<int>(indices.size() / 3), 3, indices.data(),
              static_cast<int>(positions.size()), positions.data(), 0);
  s.updateVertexNormals();
  // The first update after a move builds the vertex-to-faces table once;
  // frames after it are what is measured.
  s.moveVertexPos(0, 0, 0, 0);
  s.updateVertexNormals();
}

// One animated frame: k of the n vertices move, then the vertex normals are
// brought up to date. The cost follows k (about six faces each), not n.
static void BM_MoveAndUpdateNormals(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int k = static_cast<int>(state.range(1));
  zv_IndexFaceSet s;
  buildGrid(s, n);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, s.getPosSize() - 1);
  std::vector<int> moved;
  for (int i = 0; i < k; ++i) moved.push_back(pick(rng));
  double lift = 0;
  for (auto _ : state) {
    lift = lift > 0.5 ? 0 : lift + 0.1;
    for (int v : moved) {
      const zv_Vector p = s.getPosVec(v);
      s.moveVertexPos(v, p.x, p.y, lift);
    }
    s.updateVertexNormals();
    benchmark::DoNotOptimize(s.getVertexNormals().data());
  }
  state.SetItemsProcessed(state.iterations() * k);
  state.counters["vertices"] = s.getPosSize();
}
BENCHMARK(BM_MoveAndUpdateNormals)
    ->ArgNames({"n", "k"})
    ->Args({10000, 100})
    ->Args({100000, 100})
    ->Args({1000000, 100})
    ->Args({100000, 10})
    ->Args({100000, 1000})
    ->Args({100000, 10000})
    ->Unit(benchmark::kMicrosecond);
