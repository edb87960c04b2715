#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "zv_IndexFaceSet.h"
#include "zv_Solid.h"

namespace {

// A face set's mesh as the face lists a reader hands over (1-based ids).
struct Mesh {
  std::vector<zv_Vector> vertices;
  std::vector<std::vector<int>> faces;
};

Mesh meshOf(const zv_IndexFaceSet& set) {
  Mesh mesh;
  mesh.vertices.assign(set.getPositions().begin(), set.getPositions().end());
  const int n = set.getCornerCount();
  const std::vector<std::uint32_t>& indices = set.getFaceIndices();
  for (size_t f = 0; f * n < indices.size(); ++f) {
    std::vector<int> face;
    for (int k = 0; k < n; ++k) face.push_back(static_cast<int>(indices[f * n + k]) + 1);
    mesh.faces.push_back(face);
  }
  return mesh;
}

// Builds the mesh into one solid, emptied first, once per iteration.
void buildEachIteration(benchmark::State& state, const Mesh& mesh, bool solidFlag) {
  zv_Solid solid;
  for (auto _ : state) {
    solid.Init();
    benchmark::DoNotOptimize(solid.MakeMesh(&mesh.vertices, &mesh.faces, nullptr, solidFlag));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mesh.faces.size()));
  state.counters["faces"] = static_cast<double>(mesh.faces.size());
  state.counters["loops"] = solid.getLoopNum();
}

// A face-set sphere of 8 d (2 d - 1) triangles into a solid: with the solid
// flag (shared edges, a closed surface checked for consistency) or without
// (every face on its own edges). The cost per face stays flat as the sphere
// grows.
void BM_SphereToSolid(benchmark::State& state) {
  zv_IndexFaceSet sphere;
  sphere.makeSphere(static_cast<int>(state.range(0)), 1);
  buildEachIteration(state, meshOf(sphere), state.range(1) != 0);
}
BENCHMARK(BM_SphereToSolid)
    ->ArgNames({"divide", "solid"})
    ->ArgsProduct({{25, 79, 250}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// The whole hand-over, face set to solid, as putSolid does it.
void BM_PutSolid(benchmark::State& state) {
  zv_IndexFaceSet sphere;
  sphere.makeSphere(static_cast<int>(state.range(0)), 1);
  zv_Solid solid;
  for (auto _ : state) {
    solid.Init();
    sphere.putSolid(&solid);
  }
  state.SetItemsProcessed(state.iterations() * sphere.getFaceSize());
  state.counters["faces"] = sphere.getFaceSize();
}
BENCHMARK(BM_PutSolid)->ArgName("divide")->Arg(25)->Arg(79)->Arg(250)->Unit(benchmark::kMillisecond);

// A disc of 4 d triangles has a boundary as long as its face count: the
// open halves are chained into one ring of 4 d halves, step by step.
void BM_DiscToSolid(benchmark::State& state) {
  zv_IndexFaceSet disc;
  disc.makeCircle(static_cast<int>(state.range(0)), 1);
  buildEachIteration(state, meshOf(disc), true);
}
BENCHMARK(BM_DiscToSolid)
    ->ArgName("divide")
    ->Arg(2500)
    ->Arg(25000)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
