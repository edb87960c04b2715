// Reading ASCII STL spheres of 10^4, 10^5 and 10^6 triangles: into a face
// set without and with merging equal vertices, and into a solid (merged, one
// closed surface), side by side with Assimp reading the same file plainly and
// with JoinIdenticalVertices (its cases are left out when Assimp is absent).
// After the run a table gives, per size, the time of each case and the
// ratios Assimp / toolkit (plain against plain, JoinIdenticalVertices against
// our merged face-set read).
//
// Measured on a shared 8-core machine (medians of 3 repeated in one process,
// Assimp 5.2.5, load 1 to 2), in ms for 10^4 / 10^5 / 10^6 triangles:
//   face set, plain    12.1 /  73 /  850     Assimp plain    4.3 /  42 / 1824
//   face set, merged    7.5 /  80 / 1398     Assimp join    10.6 / 174 / 2643
//   solid, merged      12.0 / 126 / 2179
// Whole runs differ by up to a third from process to process there; the
// ratios of one run hold better. The plain read of 10^6 triangles is 2.1
// times as fast as Assimp's plain read (which builds no normals and no edge
// list); merging is 1.4 / 2.2 / 1.9 times as fast as its
// JoinIdenticalVertices. Repeated in one process, the smaller plain reads
// take 1.7 to 2.8 times Assimp's: most of their time goes to first-touch
// faults of memory that the allocator gives back to the system after every
// read and takes again for the next (Assimp's repeated reads take no new
// pages). In a new process, where both pay for every page, the plain read is
// the faster at every size (the fresh pairs below).
//
// BM_FreshPlainToAssimp and BM_FreshMergedToJoin read the sphere as the
// first work of a new process beside Assimp doing the same, in pairs (see
// below); medians of 5 pairs at load 1, as/zv for 10^4 / 10^5 / 10^6:
// plain 1.2 / 1.5 to 1.8 / 2.2 (at 10^6 0.74 s of CPU, 14,500 page faults
// and 279 MB at most), merged 2.7 to 3.5 / 3.0 to 3.9 / 3.1 to 3.2.
//
// BM_FreshSolidMerged reads into a new solid as the first work of a new
// process, beside its two steps measured the same way (see below); on the
// 10^6 sphere, medians of 5 at load 1 in two runs: solid read 1.8 and
// 2.2 s of CPU with 44,400 and 44,800 page faults, face-set read 1.45 and
// 1.37 s, build from its lists 0.99 and 0.77 s, so the solid read takes 0.84
// and 1.03 of its steps.
//
// The first read of a process (BM_FirstRead*): a one-triangle STL read in a
// fresh child process per iteration, timed by the child around the read
// alone; the table after the run gives medians of wall and CPU time and of
// the child's page faults during the read. It costs what the file holds,
// under 0.5 ms: measured 0.05 ms (7 faults) into a face set, 0.06 ms merged,
// 0.1 ms (14 faults) into a solid, Assimp 0.35 ms (52 faults); on a slower
// machine 0.18, 0.17 and 0.29 ms (5 or 6 faults), Assimp 1.8 ms; on the
// shared machine above 0.20 to 0.22, 0.22 to 0.23 and 0.39 to 0.41 ms (6 to
// 9 faults), Assimp 2.3 ms. A line
// buffer and a vertex table sized for large files, cleared on every read,
// made it 0.9 to 1.1 ms (393 to 399 faults) for all three.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_fresh.h"
#include "bench_medians.h"
#include "bench_temp_file.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"

#ifdef ZV_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#endif

namespace {

// A latitude-longitude sphere of 2 * slices * (stacks - 1) triangles, faces
// counter-clockwise from outside. Every vertex is printed by one format, so
// equal vertices are equal text.
void writeSphere(const std::string& path, int slices, int stacks) {
  std::vector<std::string> points;
  auto point = [](double theta, double phi) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "vertex %.7g %.7g %.7g\n", std::sin(theta) * std::cos(phi),
                  std::cos(theta), std::sin(theta) * std::sin(phi));
    return std::string(buffer);
  };
  const double pi = std::acos(-1.0);
  const std::string north = point(0, 0);
  const std::string south = point(pi, 0);
  std::vector<std::vector<std::string>> rings(stacks - 1, std::vector<std::string>(slices));
  for (int i = 1; i < stacks; ++i) {
    for (int j = 0; j < slices; ++j) rings[i - 1][j] = point(pi * i / stacks, -2 * pi * j / slices);
  }
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) std::abort();
  std::fputs("solid sphere\n", f);
  auto facet = [f](const std::string& a, const std::string& b, const std::string& c) {
    std::fputs("facet normal 0 0 0\nouter loop\n", f);
    std::fputs(a.c_str(), f);
    std::fputs(b.c_str(), f);
    std::fputs(c.c_str(), f);
    std::fputs("endloop\nendfacet\n", f);
  };
  for (int j = 0; j < slices; ++j) {
    const int k = (j + 1) % slices;
    facet(north, rings[0][j], rings[0][k]);
    for (int i = 0; i + 1 < stacks - 1; ++i) {
      facet(rings[i][j], rings[i + 1][j], rings[i + 1][k]);
      facet(rings[i][j], rings[i + 1][k], rings[i][k]);
    }
    facet(south, rings[stacks - 2][k], rings[stacks - 2][j]);
  }
  std::fputs("endsolid sphere\n", f);
  std::fclose(f);
}

// The sphere file of about n triangles, written on first use and removed at
// exit.
const std::string& sphereFile(int n) {
  // 2 * slices * (stacks - 1) = n with slices = 2 * (stacks - 1) roughly.
  int slices = 100, stacks = 51;
  if (n == 100000) slices = 250, stacks = 201;
  if (n == 1000000) slices = 1000, stacks = 501;
  return zvbench::keptFile("reader_bench_" + std::to_string(n), ".stl",
                           [&](const std::string& path) { writeSphere(path, slices, stacks); });
}

void setTriangles(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["ns/triangle"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class Shape>
void toolkitRead(benchmark::State& state, bool merge) {
  const std::string& path = sphereFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Shape shape;
    if (!shape.readSTLFile(path, merge, 0.0)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(&shape);
  }
  setTriangles(state);
}

void BM_FaceSetPlain(benchmark::State& state) { toolkitRead<zv_IndexFaceSet>(state, false); }
void BM_FaceSetMerged(benchmark::State& state) { toolkitRead<zv_IndexFaceSet>(state, true); }
void BM_SolidMerged(benchmark::State& state) { toolkitRead<zv_Solid>(state, true); }

#ifdef ZV_HAVE_ASSIMP
void assimpRead(benchmark::State& state, unsigned flags) {
  const std::string& path = sphereFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, flags);
    if (!scene || scene->mNumMeshes == 0) state.SkipWithError("Assimp read failed");
    benchmark::DoNotOptimize(scene);
  }
  setTriangles(state);
}

void BM_AssimpPlain(benchmark::State& state) { assimpRead(state, 0); }
void BM_AssimpJoin(benchmark::State& state) {
  assimpRead(state, aiProcess_JoinIdenticalVertices);
}
#endif

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}

BENCHMARK(BM_FaceSetPlain)->Apply(sizes);
BENCHMARK(BM_FaceSetMerged)->Apply(sizes);
BENCHMARK(BM_SolidMerged)->Apply(sizes);
#ifdef ZV_HAVE_ASSIMP
BENCHMARK(BM_AssimpPlain)->Apply(sizes);
BENCHMARK(BM_AssimpJoin)->Apply(sizes);
#endif

// --- The first read of a process: a one-triangle STL read in a fresh process
// (a child started per iteration from this program, which times its one read
// and reports it), so the cost holds everything a process pays once: buffers
// first touched, tables first filled. It should cost what the file holds,
// well under 0.5 ms, not a fixed price for buffers sized for large files.

// Written on first use and removed at exit.
const std::string& triangleFile() {
  return zvbench::keptFile("reader_bench_triangle", ".stl", [](const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) std::abort();
    std::fputs("solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
               "vertex 0 1 0\nendloop\nendfacet\nendsolid t\n", f);
    std::fclose(f);
  });
}

// The child's side (bench_fresh.h measures it): one read of the file into
// the named target, "first-faceset", "first-merged", "first-solid" or
// "first-assimp".
bool firstRead(const std::string& kind, const std::string& path) {
  if (kind == "first-faceset") {
    zv_IndexFaceSet set;
    return set.readSTLFile(path, false, 0.0);
  }
  if (kind == "first-merged") {
    zv_IndexFaceSet set;
    return set.readSTLFile(path, true, 0.0);
  }
  if (kind == "first-solid") {
    zv_Solid solid;
    return solid.readSTLFile(path, true, 0.0);
  }
#ifdef ZV_HAVE_ASSIMP
  if (kind == "first-assimp") {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0);
    return scene && scene->mNumMeshes > 0;
  }
#endif
  return false;
}

void firstRead(benchmark::State& state, const char* target) {
  const std::string kind = std::string("first-") + target;
  // Assimp's read has no variants of ours.
  zvbench::freshIterations(state, kind, kind + " " + triangleFile(), "",
                           kind == "first-assimp" ? zvbench::defaultVariant()
                                                  : zvbench::freshVariantList());
}

void BM_FirstReadFaceSet(benchmark::State& state) { firstRead(state, "faceset"); }
void BM_FirstReadFaceSetMerged(benchmark::State& state) { firstRead(state, "merged"); }
void BM_FirstReadSolid(benchmark::State& state) { firstRead(state, "solid"); }
// A process start costs some milliseconds: a fixed count of children.
void firstReadRuns(benchmark::internal::Benchmark* b) {
  b->Iterations(41)->UseManualTime()->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_FirstReadFaceSet)->Apply(firstReadRuns);
BENCHMARK(BM_FirstReadFaceSetMerged)->Apply(firstReadRuns);
BENCHMARK(BM_FirstReadSolid)->Apply(firstReadRuns);
#ifdef ZV_HAVE_ASSIMP
void BM_FirstReadAssimp(benchmark::State& state) { firstRead(state, "assimp"); }
BENCHMARK(BM_FirstReadAssimp)->Apply(firstReadRuns);
#endif

void printFirstReads() {
  std::printf("\nfirst read of a one-triangle STL in a fresh process (medians; target under 0.5 ms)\n");
  std::printf("%-16s %8s %10s %10s %8s\n", "case", "runs", "wall ms", "CPU ms", "faults");
  const std::pair<const char*, const char*> cases[] = {{"first-faceset", "face set"},
                                                       {"first-merged", "face set merged"},
                                                       {"first-solid", "solid merged"},
                                                       {"first-assimp", "Assimp plain"}};
  for (const auto& c : cases) {
    // Assimp's read has no variants of ours.
    const auto& variants = std::string(c.first) == "first-assimp" ? zvbench::defaultVariant()
                                                                   : zvbench::freshVariantList();
    for (size_t v = 0; v < variants.size(); ++v) {
      const auto found = zvbench::freshResults().find(zvbench::freshKey(c.first, variants, v));
      if (found == zvbench::freshResults().end()) continue;
      const zvbench::FreshMedians& m = found->second;
      const std::string label = zvbench::freshLabel(c.second, variants, v);
      std::printf("%-16s %8d %10.3f %10.3f %8.0f\n", label.c_str(), m.runs, 1e3 * m.wall,
                  1e3 * m.cpu, m.faults);
    }
  }
}

void printRatios(const std::map<std::string, double>& seconds) {
  auto get = [&](const std::string& name, int n) {
    auto found = seconds.find(name + "/" + std::to_string(n) + "/process_time/real_time");
    return found == seconds.end() ? -1.0 : found->second;
  };
  std::printf("\n%-9s %10s %10s %10s %10s %10s %12s %12s\n", "triangles", "zv plain", "zv merged",
              "zv solid", "as plain", "as join", "as/zv plain", "join/merged");
  for (int n : {10000, 100000, 1000000}) {
    const double plain = get("BM_FaceSetPlain", n), merged = get("BM_FaceSetMerged", n);
    const double solid = get("BM_SolidMerged", n);
    const double asPlain = get("BM_AssimpPlain", n), asJoin = get("BM_AssimpJoin", n);
    if (plain < 0 && merged < 0 && solid < 0) continue;
    auto seconds_or_dash = [](double s) {
      char buffer[32];
      if (s < 0) return std::string("-");
      std::snprintf(buffer, sizeof buffer, "%.1f ms", s * 1e3);
      return std::string(buffer);
    };
    auto ratio = [](double a, double b) {
      char buffer[32];
      if (a < 0 || b <= 0) return std::string("-");
      std::snprintf(buffer, sizeof buffer, "%.2f", a / b);
      return std::string(buffer);
    };
    std::printf("%-9d %10s %10s %10s %10s %10s %12s %12s\n", n, seconds_or_dash(plain).c_str(),
                seconds_or_dash(merged).c_str(), seconds_or_dash(solid).c_str(),
                seconds_or_dash(asPlain).c_str(), seconds_or_dash(asJoin).c_str(),
                ratio(asPlain, plain).c_str(), ratio(asJoin, merged).c_str());
  }
}

// ---- Fresh reads beside the peer's ----
//
// The 10^6-triangle sphere read as the first work of a new process, so that
// every page a read takes costs its first-touch fault: the plain face-set
// read beside Assimp's plain import, and the merged read beside its
// JoinIdenticalVertices. Every iteration runs the two in processes of their
// own, in an order that changes from round to round, so that both meet the
// same load; the table after the run gives the medians of the pairs' CPU
// ratios Assimp / toolkit (above 1: the toolkit is faster), and the range
// of each side's wall times. --zv_fresh_variants and --zv_fresh_pause (see
// bench_fresh.h) run variants of the toolkit's memory handling in the same
// rounds, and start the children with a pause.

// The child's side: "read-plain", "read-merged", "read-assimp" or
// "read-join". The shape or importer is not destroyed: the step ends with
// the read, for both sides alike.
bool freshRead(const std::string& kind, const std::string& path) {
  if (kind == "read-plain" || kind == "read-merged") {
    auto* set = new zv_IndexFaceSet;
    return set->readSTLFile(path, kind == "read-merged", 0.0);
  }
#ifdef ZV_HAVE_ASSIMP
  if (kind == "read-assimp" || kind == "read-join") {
    auto* importer = new Assimp::Importer;
    const aiScene* scene =
        importer->ReadFile(path, kind == "read-join" ? unsigned{aiProcess_JoinIdenticalVertices} : 0u);
    return scene && scene->mNumMeshes > 0;
  }
#endif
  return false;
}

#ifdef ZV_HAVE_ASSIMP
struct PeerCase {
  const char* name;
  const char* ours;
  const char* theirs;
};
const PeerCase kPeerCases[] = {{"BM_FreshPlainToAssimp", "read-plain", "read-assimp"},
                               {"BM_FreshMergedToJoin", "read-merged", "read-join"}};

const int kPeerSizes[] = {10000, 100000, 1000000};

std::string peerName(const PeerCase& c, int n) { return std::string(c.name) + "/" + std::to_string(n); }

void registerPeerReads(int runs) {
  for (const PeerCase& c : kPeerCases) {
    for (int n : kPeerSizes) {
      const std::string name = peerName(c, n);
      benchmark::RegisterBenchmark(c.name, [=](benchmark::State& state) {
        const std::string& path = sphereFile(n);
        zvbench::freshIterations(state, name, std::string(c.ours) + " " + path,
                                 std::string(c.theirs) + " " + path);
        setTriangles(state);
      })
          ->Arg(n)
          ->Iterations(runs)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

void printPeerReads() {
  const auto& variants = zvbench::freshVariantList();
  bool any = false;
  auto row = [&](const std::string& label, int n, const std::string& key) {
    const auto found = zvbench::freshResults().find(key);
    if (found == zvbench::freshResults().end()) return;
    if (!any) {
      std::printf("\nFresh reads beside Assimp's, medians and the range of wall times (CPU = user +"
                  " system;\nas/zv = the median of the rounds' CPU ratios Assimp / toolkit, x_first"
                  " = of ours to the first variant's):\n");
      std::printf("%-44s %9s %4s %8s %15s %8s %8s %8s %7s %7s\n", "case", "triangles", "runs",
                  "wall ms", "wall range", "CPU ms", "faults", "peak MB", "as/zv", "x_first");
      any = true;
    }
    const zvbench::FreshMedians& m = found->second;
    std::printf("%-44s %9d %4d %8.1f %15s %8.1f %8.0f %8.1f %7s %7s\n", label.c_str(), n, m.runs,
                1e3 * m.wall, zvbench::wallRange(m).c_str(), 1e3 * m.cpu, m.faults, m.peakMB,
                zvbench::toPeer(key, true).c_str(), zvbench::toFirstVariant(key).c_str());
  };
  for (const PeerCase& c : kPeerCases) {
    for (int n : kPeerSizes) {
      const std::string name = peerName(c, n);
      for (size_t v = 0; v < variants.size(); ++v) {
        row(zvbench::freshLabel(c.name + 3, variants, v), n, zvbench::freshKey(name, variants, v));
      }
      // Assimp's runs of the same rounds.
      row(std::string(c.name + 3) + " Assimp", n, zvbench::peerKey(name));
    }
  }
}
#endif

// ---- Reads into a solid in a fresh process ----
//
// Reading the 10^6-triangle sphere into a new solid as the first work of a
// new process, beside its two steps measured the same way: the merged read
// into a new face set, and the fresh build of a new solid from the face
// lists that read gives (the list making untimed). Each runs in a process of
// its own per iteration (bench_fresh.h); the table after the run gives the
// solid read over the sum of the two steps.

// "<what> <path>": solid (the merged read into a new solid), faceset (the
// merged read into a new face set) or build (MakeMesh of a new solid from
// the merged face set's lists).
[[noreturn]] void freshChild(const char* argument) {
  char what[16] = {0};
  const int offset = std::sscanf(argument, "%15s", what) == 1 ? static_cast<int>(std::strlen(what)) + 1 : 0;
  const std::string kind = what;
  const std::string path = offset > 0 && std::strlen(argument) > static_cast<size_t>(offset)
                               ? std::string(argument + offset)
                               : std::string();
  if (kind.compare(0, 6, "first-") == 0) {
    zvbench::runFreshChild([&](double&) { return firstRead(kind, path); });
  }
  if (kind.compare(0, 5, "read-") == 0) {
    zvbench::runFreshChild([&](double&) { return freshRead(kind, path); });
  }
  if (kind == "solid") {
    zvbench::runFreshChild([&](double& faces) {
      auto* solid = new zv_Solid;
      const bool ok = solid->readSTLFile(path, true, 0.0);
      faces = solid->getLoopNum();
      return ok;
    });
  }
  if (kind == "faceset") {
    zvbench::runFreshChild([&](double& faces) {
      auto* set = new zv_IndexFaceSet;
      const bool ok = set->readSTLFile(path, true, 0.0);
      faces = set->getFaceSize();
      return ok;
    });
  }
  if (kind == "build") {
    zv_IndexFaceSet set;
    if (!set.readSTLFile(path, true, 0.0)) _exit(2);
    std::vector<zv_Vector> vertices(set.getPositions().begin(), set.getPositions().end());
    std::vector<std::vector<int>> faces;
    const std::vector<std::uint32_t>& indices = set.getFaceIndices();
    const size_t n = static_cast<size_t>(set.getCornerCount());
    faces.reserve(indices.size() / n);
    for (size_t f = 0; f + n <= indices.size(); f += n) {
      faces.emplace_back();
      for (size_t k = 0; k < n; ++k) faces.back().push_back(static_cast<int>(indices[f + k]) + 1);
    }
    zvbench::runFreshChild([&](double& loops) {
      auto* solid = new zv_Solid;
      const bool ok = solid->MakeMesh(&vertices, &faces, nullptr, true);
      loops = solid->getLoopNum();
      return ok;
    });
  }
  _exit(2);
}

// One benchmark per size runs the three in turn in every iteration (the
// order rotating), so that they meet the same load on a shared machine; its
// time is the solid read's, and solid/steps is the median of the
// iterations' ratios solid read / (face-set read + build).
const char* const kFreshKinds[] = {"solid", "faceset", "build"};

struct FreshReadFigures {
  zvbench::FreshMedians step[3];
  double ratio = 0;
};

std::map<int, FreshReadFigures>& freshReadResults() {
  static std::map<int, FreshReadFigures> results;
  return results;
}

void BM_FreshSolidMerged(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string& path = sphereFile(n);
  std::vector<zvbench::FreshFigures> runs[3];
  std::vector<double> ratios;
  int turn = 0;
  for (auto _ : state) {
    zvbench::FreshFigures f[3];
    for (int k = 0; k < 3; ++k) {
      const int i = (turn + k) % 3;
      f[i] = zvbench::runFresh(std::string(kFreshKinds[i]) + " " + path);
    }
    turn = (turn + 1) % 3;
    if (!f[0].ok || !f[1].ok || !f[2].ok) {
      state.SkipWithError("a fresh process failed");
      break;
    }
    state.SetIterationTime(f[0].wall);
    for (int i = 0; i < 3; ++i) runs[i].push_back(f[i]);
    const double steps = f[1].user + f[1].sys + f[2].user + f[2].sys;
    if (steps > 0) ratios.push_back((f[0].user + f[0].sys) / steps);
  }
  if (runs[0].empty()) return;
  FreshReadFigures& figures = freshReadResults()[n];
  for (int i = 0; i < 3; ++i) figures.step[i] = zvbench::mediansOf(runs[i]);
  figures.ratio = zvbench::median(ratios);
  state.counters["cpu_s"] = figures.step[0].cpu;
  state.counters["faults"] = figures.step[0].faults;
  state.counters["peak_MB"] = figures.step[0].peakMB;
  state.counters["steps_cpu_s"] = figures.step[1].cpu + figures.step[2].cpu;
  state.counters["x_steps"] = figures.ratio;
  setTriangles(state);
}

void registerFreshReads(int runs) {
  benchmark::RegisterBenchmark("BM_FreshSolidMerged", BM_FreshSolidMerged)
      ->Arg(10000)
      ->Arg(1000000)
      ->Iterations(runs)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

void printFreshReads() {
  if (freshReadResults().empty()) return;
  std::printf("\nFresh processes, medians (CPU = user + system; faults):\n");
  std::printf("%-9s %24s %24s %24s %12s\n", "triangles", "solid read", "face-set read",
              "build from its lists", "solid/steps");
  for (const auto& entry : freshReadResults()) {
    auto cell = [](const zvbench::FreshMedians& m) {
      char buffer[48];
      std::snprintf(buffer, sizeof buffer, "%.1f ms %.0f f", m.cpu * 1e3, m.faults);
      return std::string(buffer);
    };
    const FreshReadFigures& f = entry.second;
    std::printf("%-9d %24s %24s %24s %12.2f\n", entry.first, cell(f.step[0]).c_str(),
                cell(f.step[1]).c_str(), cell(f.step[2]).c_str(), f.ratio);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* what = zvbench::freshArgument(argc, argv)) freshChild(what);
  const int runs = zvbench::freshRuns(argc, argv, 3);
  zvbench::freshVariants(argc, argv);
  zvbench::freshPause(argc, argv);
  registerFreshReads(runs);
#ifdef ZV_HAVE_ASSIMP
  registerPeerReads(runs);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zvbench_MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  printRatios(reporter.seconds);
  printFreshReads();
#ifdef ZV_HAVE_ASSIMP
  printPeerReads();
#endif
  printFirstReads();
  return 0;
}
