// Face lists into a half-edge solid: MakeMesh with and without the solid flag
// and putSolid (the face set's hand-over), each beside the peer half-edge
// library building the same face lists (add_face, shared edges). The peer's
// case runs first, so that ours print the ratio of times as x_peer.
//
// Every case is one of two kinds, and its name says which:
//  - Fresh: a new solid (a new peer mesh) built as the first build of a new
//    process. Each iteration runs this program again (bench_fresh.h); the new
//    process makes the input untimed, then times the construction and the
//    build and reports CPU user and system time, page faults and peak RSS.
//    Every page the build takes is new to the process and costs a first-touch
//    fault, as when a program builds its first large model. Each iteration
//    of ours also runs the peer's fresh build, the two in an order that
//    changes from round to round, so that both meet the same load; x_peer is
//    the median of the pairs' ratios of CPU time (user + system). Run
//    several iterations (--zv_fresh_runs=N, default 5) on one core, e.g.
//    taskset -c 3. Variants of the toolkit's memory handling, named by the
//    settings they add to the environment
//    (--zv_fresh_variants=default,ZV_HUGE_PAGES=0), are each run once per
//    iteration, in the same rounds (bench_fresh.h); --zv_fresh_pause=S
//    starts every child S seconds after the one before it ended.
//    bytes_per_face is the growth of the resident set over the build (its
//    high-water mark), so it counts the build's passing tables as well.
//  - Warm: rebuilt into one emptied solid (Init keeps the element pools and
//    the store's tables), the peer into one cleaned mesh that keeps its
//    reservation; the memory has been touched by an untimed first build, so
//    this is the work alone.
// After the run a table sets each fresh case beside the peer's.
//
// Measured on a shared 8-core machine at load 3 (one core, medians of 5),
// the sphere of 998,000 triangles with the solid flag, small pages: fresh,
// 0.67 to 0.87 s of CPU (0.45 to 0.59 s user, 0.23 to 0.28 s system),
// 169,000 page faults, 663 bytes per face, against the peer's 0.20 to
// 0.23 s, 14,500 faults and 59 bytes per face: 3.1 to 3.2 times the peer.
// Warm, 611 ms against the peer's 232 ms (2.6 times). On another machine,
// whose small pages cost more (quiet, one core, medians of 7): 2.2 s of CPU
// with small pages (4.9 times the peer's 0.46 s), 1.6 to 1.9 s with huge
// pages (17,000 faults; 3.3 to 4.1 times), most of it the kernel clearing
// the pages taken. The solid's elements alone take 544 bytes per
// face; the rest is their id tables (56), the draw lists (64) and, while
// building, the edge lookup (46). Cost grows with the faces: the fresh build
// pays a first-touch fault for every page it takes, so memory is most of
// its time beyond the warm build.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_fresh.h"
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

const Mesh& discMesh(int divide) {
  static std::map<int, Mesh*> meshes;
  Mesh*& mesh = meshes[divide];
  if (!mesh) {
    zv_IndexFaceSet disc;
    disc.makeCircle(divide, 1);
    mesh = new Mesh(meshOf(disc));
  }
  return *mesh;
}

// The face-set sphere's triangles, without making it.
size_t sphereFaces(int divide) { return 8 * static_cast<size_t>(divide) * (2 * divide - 1); }

std::string sphereKey(int divide) { return "sphere " + std::to_string(divide); }
std::string discKey(int divide) { return "disc " + std::to_string(divide); }

void countFaces(benchmark::State& state, size_t faces) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(faces));
  state.counters["faces"] = static_cast<double>(faces);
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
#endif

// ---- Warm cases ----

// Builds with build(solid) into one solid, emptied first, once untimed and
// then once per iteration.
template <typename Build>
void warmBuilds(benchmark::State& state, const std::string& key, size_t faces, Build build) {
  zv_Solid solid;
  build(solid);
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    solid.Init();
    build(solid);
  }
  zvbench::ratioToPeer(state, key, clock.secondsPerIteration(state));
  countFaces(state, faces);
  state.counters["loops"] = solid.getLoopNum();
}

#ifdef ZV_HAVE_OPENMESH
void warmPeer(benchmark::State& state, const std::string& key, const Mesh& input) {
  PeerPolyMesh mesh;
  buildPeer(mesh, input);
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    mesh.clean_keep_reservation();
    buildPeer(mesh, input);
    benchmark::DoNotOptimize(mesh.n_faces());
  }
  zvbench::notePeer(key, clock.secondsPerIteration(state));
  countFaces(state, input.faces.size());
}

void BM_WarmSphereToPeer(benchmark::State& state) {
  const int divide = static_cast<int>(state.range(0));
  warmPeer(state, sphereKey(divide), sphereMesh(divide));
}
BENCHMARK(BM_WarmSphereToPeer)
    ->ArgName("divide")
    ->Arg(25)
    ->Arg(79)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond);
#endif

// A face-set sphere of 8 d (2 d - 1) triangles into a solid: with the solid
// flag (shared edges, a closed surface checked for consistency) or without
// (every face on its own edges).
void BM_WarmSphereToSolid(benchmark::State& state) {
  const int divide = static_cast<int>(state.range(0));
  const Mesh& mesh = sphereMesh(divide);
  const bool solidFlag = state.range(1) != 0;
  warmBuilds(state, sphereKey(divide), mesh.faces.size(), [&](zv_Solid& solid) {
    benchmark::DoNotOptimize(solid.MakeMesh(&mesh.vertices, &mesh.faces, nullptr, solidFlag));
  });
}
BENCHMARK(BM_WarmSphereToSolid)
    ->ArgNames({"divide", "solid"})
    ->ArgsProduct({{25, 79, 250}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// The same sphere handed over whole, face set to solid, as putSolid does it:
// the build with the solid flag and the conversion of the face set's arrays.
void BM_WarmPutSolid(benchmark::State& state) {
  const int divide = static_cast<int>(state.range(0));
  const zv_IndexFaceSet& set = sphere(divide);
  warmBuilds(state, sphereKey(divide), static_cast<size_t>(set.getFaceSize()),
             [&](zv_Solid& solid) { set.putSolid(&solid); });
}
BENCHMARK(BM_WarmPutSolid)
    ->ArgName("divide")
    ->Arg(25)
    ->Arg(79)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond);

#ifdef ZV_HAVE_OPENMESH
void BM_WarmDiscToPeer(benchmark::State& state) {
  const int divide = static_cast<int>(state.range(0));
  warmPeer(state, discKey(divide), discMesh(divide));
}
BENCHMARK(BM_WarmDiscToPeer)
    ->ArgName("divide")
    ->Arg(2500)
    ->Arg(25000)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond);
#endif

// A disc of 4 d triangles has a boundary as long as its face count: the
// open halves are chained into one ring of 4 d halves, step by step.
void BM_WarmDiscToSolid(benchmark::State& state) {
  const int divide = static_cast<int>(state.range(0));
  const Mesh& mesh = discMesh(divide);
  warmBuilds(state, discKey(divide), mesh.faces.size(), [&](zv_Solid& solid) {
    benchmark::DoNotOptimize(solid.MakeMesh(&mesh.vertices, &mesh.faces, nullptr, true));
  });
}
BENCHMARK(BM_WarmDiscToSolid)
    ->ArgName("divide")
    ->Arg(2500)
    ->Arg(25000)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond);

// ---- Fresh cases ----

// What a fresh process builds: "<kind> <divide>", kind one of peer,
// solid (MakeMesh with the solid flag), open (MakeMesh without it) and put
// (putSolid).
std::string freshWhat(const char* kind, int divide) {
  return std::string(kind) + " " + std::to_string(divide);
}

// In the fresh process: the input as every case makes it (the face-set
// sphere and its face lists), then the timed construction and build.
[[noreturn]] void freshChild(const char* what) {
  char kind[16] = {0};
  int divide = 0;
  if (std::sscanf(what, "%15s %d", kind, &divide) != 2 || divide < 1) _exit(2);
  const std::string k = kind;
  const zv_IndexFaceSet& set = sphere(divide);
  const Mesh& mesh = sphereMesh(divide);
  zvbench::runFreshChild([&](double& loops) {
#ifdef ZV_HAVE_OPENMESH
    if (k == "peer") {
      auto* peer = new PeerPolyMesh;
      buildPeer(*peer, mesh);
      loops = static_cast<double>(peer->n_faces());
      return loops == static_cast<double>(mesh.faces.size());
    }
#endif
    auto* solid = new zv_Solid;
    bool ok = false;
    if (k == "solid" || k == "open") {
      ok = solid->MakeMesh(&mesh.vertices, &mesh.faces, nullptr, k == "solid");
    } else if (k == "put") {
      set.putSolid(solid);
      ok = solid->getLoopNum() == set.getFaceSize();
    }
    loops = solid->getLoopNum();
    return ok;
  });
}

void registerFresh(int runs) {
  struct Case {
    const char* name;
    const char* kind;
    bool peer;
  };
  const Case cases[] = {
#ifdef ZV_HAVE_OPENMESH
      {"BM_FreshSphereToPeer", "peer", true},
#endif
      {"BM_FreshSphereToSolid", "solid", false},
      {"BM_FreshSphereToOpenSolid", "open", false},
      {"BM_FreshPutSolid", "put", false},
  };
  for (const Case& c : cases) {
    for (int divide : {25, 79, 250}) {
      const std::string name = std::string(c.name) + "/divide:" + std::to_string(divide);
      const std::string what = freshWhat(c.kind, divide);
#ifdef ZV_HAVE_OPENMESH
      const std::string peer = c.peer ? "" : freshWhat("peer", divide);
#else
      const std::string peer;
#endif
      // The peer's own case has no variants of ours.
      const auto& variants = c.peer ? zvbench::defaultVariant() : zvbench::freshVariantList();
      benchmark::RegisterBenchmark(name.c_str(), [=, &variants](benchmark::State& state) {
        zvbench::freshIterations(state, name, what, peer, variants);
        const size_t faces = sphereFaces(divide);
        countFaces(state, faces);
        const auto found = zvbench::freshResults().find(zvbench::freshKey(name, variants, 0));
        if (found != zvbench::freshResults().end()) {
          state.counters["bytes_per_face"] = found->second.stepMB * 1048576.0 / faces;
        }
      })
          ->Iterations(runs)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

void printFreshTable() {
  const auto& results = zvbench::freshResults();
  const auto& variants = zvbench::freshVariantList();
  bool any = false;
  auto row = [&](const std::string& label, int divide, const std::string& key) {
    const auto found = results.find(key);
    if (found == results.end()) return;
    if (!any) {
      std::printf("\nFresh builds, medians of the runs and the range of wall times (CPU = user +"
                  " system;\nx_peer, x_first = the medians of the rounds' CPU ratios to the peer's"
                  " run and to the first variant's):\n");
      std::printf("%-44s %6s %4s %8s %15s %8s %8s %8s %7s %7s %7s %6s %7s\n", "case", "divide",
                  "runs", "wall ms", "wall range", "user ms", "sys ms", "faults", "peak MB",
                  "step MB", "B/face", "x_peer", "x_first");
      any = true;
    }
    const zvbench::FreshMedians& m = found->second;
    const double faces = static_cast<double>(sphereFaces(divide));
    std::printf("%-44s %6d %4d %8.1f %15s %8.1f %8.1f %8.0f %7.1f %7.1f %7.0f %6s %7s\n",
                label.c_str(), divide, m.runs, m.wall * 1e3, zvbench::wallRange(m).c_str(),
                m.user * 1e3, m.sys * 1e3, m.faults, m.peakMB, m.stepMB,
                m.stepMB * 1048576.0 / faces, zvbench::toPeer(key, false).c_str(),
                zvbench::toFirstVariant(key).c_str());
  };
  for (const char* name : {"BM_FreshSphereToSolid", "BM_FreshSphereToOpenSolid", "BM_FreshPutSolid",
                           "BM_FreshSphereToPeer"}) {
    for (int divide : {25, 79, 250}) {
      const std::string key = std::string(name) + "/divide:" + std::to_string(divide);
      if (std::string(name) == "BM_FreshSphereToPeer") {
        row(name + 3, divide, key);
        continue;
      }
      for (size_t v = 0; v < variants.size(); ++v) {
        row(zvbench::freshLabel(name + 3, variants, v), divide,
            zvbench::freshKey(key, variants, v));
      }
      // The peer's runs of the same rounds.
      row(std::string(name + 3) + " its peer", divide, zvbench::peerKey(key));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* what = zvbench::freshArgument(argc, argv)) freshChild(what);
  const int runs = zvbench::freshRuns(argc, argv, 5);
  zvbench::freshVariants(argc, argv);
  zvbench::freshPause(argc, argv);
  registerFresh(runs);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printFreshTable();
  return 0;
}
