// Face lists into a half-edge solid: MakeMesh with and without the solid flag
// and putSolid (the face set's hand-over), each beside the peer half-edge
// library building the same face lists (add_face, shared edges), which runs
// first so that ours print the ratio of times as x_peer. Every case builds
// once untimed (so all start from the same warm heap) and reports the heap
// bytes its mesh holds per face.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench_peer.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"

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

const zv_IndexFaceSet& sphere(int divide) {
  static std::map<int, zv_IndexFaceSet*> spheres;
  zv_IndexFaceSet*& set = spheres[divide];
  if (!set) {
    set = new zv_IndexFaceSet;
    set->makeSphere(divide, 1);
  }
  return *set;
}

const Mesh& sphereMesh(int divide) {
  static std::map<int, Mesh*> meshes;
  Mesh*& mesh = meshes[divide];
  if (!mesh) mesh = new Mesh(meshOf(sphere(divide)));
  return *mesh;
}

std::string caseKey(int divide) { return "sphere " + std::to_string(divide); }

void countFaces(benchmark::State& state, size_t faces, long long bytes) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(faces));
  state.counters["faces"] = static_cast<double>(faces);
  state.counters["bytes_per_face"] = static_cast<double>(bytes) / static_cast<double>(faces);
}

// Builds with build(solid) into one solid, emptied first, once untimed and
// then once per iteration.
template <typename Build>
void buildEachIteration(benchmark::State& state, const std::string& key, size_t faces,
                        Build build) {
  zv_Solid solid;
  const long long before = zvbench::heapInUse();
  build(solid);
  const long long bytes = zvbench::heapInUse() - before;
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    solid.Init();
    build(solid);
  }
  zvbench::ratioToPeer(state, key, clock.secondsPerIteration(state));
  countFaces(state, faces, bytes);
  state.counters["loops"] = solid.getLoopNum();
}

#ifdef ZV_HAVE_OPENMESH
// The peer on the same face lists: vertices, then add_face for each face.
void buildPeer(PeerPolyMesh& mesh, const Mesh& input) {
  mesh.reserve(input.vertices.size(), input.faces.size() * 3 / 2, input.faces.size());
  std::vector<PeerPolyMesh::VertexHandle> handles;
  handles.reserve(input.vertices.size());
  for (const zv_Vector& p : input.vertices) {
    handles.push_back(mesh.add_vertex(PeerPolyMesh::Point(p.x, p.y, p.z)));
  }
  std::vector<PeerPolyMesh::VertexHandle> corners;
  for (const std::vector<int>& face : input.faces) {
    corners.clear();
    for (int id : face) corners.push_back(handles[static_cast<size_t>(id - 1)]);
    mesh.add_face(corners);
  }
}

void BM_SphereToPeer(benchmark::State& state) {
  const int divide = static_cast<int>(state.range(0));
  const Mesh& input = sphereMesh(divide);
  long long bytes = 0;
  {
    const long long before = zvbench::heapInUse();
    PeerPolyMesh mesh;
    buildPeer(mesh, input);
    bytes = zvbench::heapInUse() - before;
  }
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    PeerPolyMesh mesh;
    buildPeer(mesh, input);
    benchmark::DoNotOptimize(mesh.n_faces());
  }
  zvbench::notePeer(caseKey(divide), clock.secondsPerIteration(state));
  countFaces(state, input.faces.size(), bytes);
}
BENCHMARK(BM_SphereToPeer)
    ->ArgName("divide")
    ->Arg(25)
    ->Arg(79)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond);
#endif

// A face-set sphere of 8 d (2 d - 1) triangles into a solid: with the solid
// flag (shared edges, a closed surface checked for consistency) or without
// (every face on its own edges).
void BM_SphereToSolid(benchmark::State& state) {
  const int divide = static_cast<int>(state.range(0));
  const Mesh& mesh = sphereMesh(divide);
  const bool solidFlag = state.range(1) != 0;
  buildEachIteration(state, caseKey(divide), mesh.faces.size(), [&](zv_Solid& solid) {
    benchmark::DoNotOptimize(solid.MakeMesh(&mesh.vertices, &mesh.faces, nullptr, solidFlag));
  });
}
BENCHMARK(BM_SphereToSolid)
    ->ArgNames({"divide", "solid"})
    ->ArgsProduct({{25, 79, 250}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// The same sphere handed over whole, face set to solid, as putSolid does it:
// the build with the solid flag and the conversion of the face set's arrays.
void BM_PutSolid(benchmark::State& state) {
  const int divide = static_cast<int>(state.range(0));
  const zv_IndexFaceSet& set = sphere(divide);
  buildEachIteration(state, caseKey(divide), static_cast<size_t>(set.getFaceSize()),
                     [&](zv_Solid& solid) { set.putSolid(&solid); });
}
BENCHMARK(BM_PutSolid)->ArgName("divide")->Arg(25)->Arg(79)->Arg(250)->Unit(benchmark::kMillisecond);

// A disc of 4 d triangles has a boundary as long as its face count: the
// open halves are chained into one ring of 4 d halves, step by step.
void BM_DiscToSolid(benchmark::State& state) {
  zv_IndexFaceSet disc;
  disc.makeCircle(static_cast<int>(state.range(0)), 1);
  const Mesh mesh = meshOf(disc);
  buildEachIteration(state, "", mesh.faces.size(), [&](zv_Solid& solid) {
    benchmark::DoNotOptimize(solid.MakeMesh(&mesh.vertices, &mesh.faces, nullptr, true));
  });
}
BENCHMARK(BM_DiscToSolid)
    ->ArgName("divide")
    ->Arg(2500)
    ->Arg(25000)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
