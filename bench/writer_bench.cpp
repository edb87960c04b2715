// Writing a face-set torus of 10^4 and 10^6 triangles, and the solid built
// from it (shared edges, one closed surface), as VRML, STL, DXF and MQO, then
// reading each file back into the same kind of shape (face sets: STL and DXF
// merging equal vertices, VRML and MQO as indexed; solids: with the solid
// flag). Assimp's ASCII STL export of the same mesh runs beside the STL
// writer when Assimp is installed (its case is left out otherwise).
//
// After the run a table gives, per size and shape, each writer's time and
// output rate, each re-read's time, and the ratio of our STL write time to
// Assimp's STL export time (below 1: we are faster).
//
// Measured here (medians of 3, on 8 cores shared under a load average of
// about 14), 10^6 triangles, write in MB/s of output, re-read in seconds:
//   face set  VRML 276, 1.3 s   STL 230, 0.7 s   DXF 282, 4.0 s   MQO 234, 1.0 s
//   solid     VRML 134, 6.3 s   STL 153, 6.9 s   DXF 219, 10.6 s  MQO 114, 6.6 s
//   Assimp's STL export 48 MB/s; our STL write takes 0.22 (face set) and 0.34
//   (solid) of its time. At 10^4 triangles (under 2.5 MB a file) creating and
//   renaming the file weighs in: 70 to 160 MB/s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_medians.h"
#include "bench_temp_file.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"

#ifdef ZV_HAVE_ASSIMP
#include <assimp/Exporter.hpp>
#include <assimp/scene.h>
#endif

namespace {

enum Format { kVRML, kSTL, kDXF, kMQO };
const char* const kFormatNames[] = {"VRML", "STL", "DXF", "MQO"};
const char* const kExtensions[] = {".wrl", ".stl", ".dxf", ".mqo"};

// A torus of 2 u v triangles (u = 2 v around the tube's ring, v around the
// tube): every face has the same size order, so every loop of the solid has
// a normal and can be written as STL.
const zv_IndexFaceSet& torus(int triangles) {
  static std::map<int, std::unique_ptr<zv_IndexFaceSet>> sets;
  std::unique_ptr<zv_IndexFaceSet>& set = sets[triangles];
  if (!set) {
    const int v = triangles >= 1000000 ? 500 : 50;
    const int u = 2 * v;
    const double pi = std::acos(-1.0);
    std::vector<zv_Vector> positions;
    for (int i = 0; i < u; ++i) {
      for (int j = 0; j < v; ++j) {
        const double theta = 2 * pi * i / u, phi = 2 * pi * j / v;
        const double ring = 2.0 + 0.5 * std::cos(phi);
        positions.emplace_back(ring * std::cos(theta), ring * std::sin(theta), 0.5 * std::sin(phi));
      }
    }
    std::vector<std::vector<int>> faces;
    auto id = [u, v](int i, int j) { return (i % u) * v + (j % v) + 1; };
    for (int i = 0; i < u; ++i) {
      for (int j = 0; j < v; ++j) {
        faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
        faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
      }
    }
    set = std::make_unique<zv_IndexFaceSet>();
    set->MakeMesh(&positions, &faces, nullptr, false);
  }
  return *set;
}

// Built once per size: a solid of 10^6 faces takes seconds.
zv_Solid& solidTorus(int triangles) {
  static std::map<int, std::unique_ptr<zv_Solid>> solids;
  std::unique_ptr<zv_Solid>& solid = solids[triangles];
  if (!solid) {
    solid = std::make_unique<zv_Solid>();
    torus(triangles).putSolid(solid.get());
  }
  return *solid;
}

// The file of one shape kind, size and format, removed at exit.
const std::string& pathOf(const char* what, int triangles, Format format) {
  return zvbench::keptFile("writer_bench_" + std::string(what) + "_" + std::to_string(triangles),
                           kExtensions[format], nullptr);
}

long fileSize(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return size;
}

bool writeShape(zv_ParserData* shape, bool solid, Format format, const std::string& path) {
  static const zv_Material material;
  switch (format) {
    case kVRML:
      return shape->writeVRMLFile(path, &material, false);
    case kSTL:
      return shape->writeSTLFile(path);
    case kDXF:
      return shape->writeDXFFile(path, false);
    default:
      return solid ? static_cast<zv_Solid*>(zv_SolidBase::fromShape(shape))->writeMQOFile(path)
                   : static_cast<zv_IndexFaceSet*>(shape)->writeMQOFile(path);
  }
}

bool readShape(zv_ParserData* shape, bool solid, Format format, const std::string& path) {
  switch (format) {
    case kVRML:
      return shape->readVRMLFile(path, true, solid);
    case kSTL:
      return shape->readSTLFile(path, true, 0.0);
    case kDXF:
      return shape->readDXFFile(path, true);
    default:
      return shape->readMQOFile(path, "obj1", solid, false, false);
  }
}

void setRates(benchmark::State& state, long bytes) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  if (bytes > 0) {
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  }
}

// Arguments: triangles, format, solid (0 face set, 1 solid).
void BM_Write(benchmark::State& state) {
  const int triangles = static_cast<int>(state.range(0));
  const Format format = static_cast<Format>(state.range(1));
  const bool solid = state.range(2) != 0;
  zv_ParserData* shape = solid ? solidTorus(triangles).getParserData()
                               : const_cast<zv_IndexFaceSet*>(&torus(triangles));
  const std::string& path = pathOf(solid ? "solid" : "set", triangles, format);
  for (auto _ : state) {
    if (!writeShape(shape, solid, format, path)) state.SkipWithError("write failed");
  }
  setRates(state, fileSize(path));
}

// Reads the file BM_Write wrote (writing it first when that did not run).
void BM_Read(benchmark::State& state) {
  const int triangles = static_cast<int>(state.range(0));
  const Format format = static_cast<Format>(state.range(1));
  const bool solid = state.range(2) != 0;
  const std::string& path = pathOf(solid ? "solid" : "set", triangles, format);
  if (fileSize(path) <= 0) {
    zv_ParserData* shape = solid ? solidTorus(triangles).getParserData()
                                 : const_cast<zv_IndexFaceSet*>(&torus(triangles));
    if (!writeShape(shape, solid, format, path)) state.SkipWithError("write failed");
  }
  for (auto _ : state) {
    std::unique_ptr<zv_Solid> target = solid ? std::make_unique<zv_Solid>() : nullptr;
    zv_IndexFaceSet set;
    zv_ParserData* into = solid ? target->getParserData() : &set;
    if (!readShape(into, solid, format, path)) state.SkipWithError("read failed");
  }
  setRates(state, fileSize(path));
}

#ifdef ZV_HAVE_ASSIMP
// The face set as one Assimp mesh with vertex normals, so that the
// exporter's own preparation (normals, pre-transformed vertices) finds
// nothing to compute.
std::unique_ptr<aiScene> sceneOf(const zv_IndexFaceSet& set) {
  auto scene = std::make_unique<aiScene>();
  scene->mRootNode = new aiNode();
  scene->mRootNode->mNumMeshes = 1;
  scene->mRootNode->mMeshes = new unsigned int[1]{0};
  scene->mNumMaterials = 1;
  scene->mMaterials = new aiMaterial*[1]{new aiMaterial()};
  scene->mNumMeshes = 1;
  scene->mMeshes = new aiMesh*[1]{new aiMesh()};
  aiMesh* mesh = scene->mMeshes[0];
  mesh->mMaterialIndex = 0;
  mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  mesh->mNumVertices = static_cast<unsigned>(set.getPosSize());
  mesh->mVertices = new aiVector3D[mesh->mNumVertices];
  mesh->mNormals = new aiVector3D[mesh->mNumVertices];
  const auto& positions = set.getPositions();
  const auto& normals = set.getVertexNormals();
  for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
    mesh->mVertices[v] = aiVector3D(positions[v].x, positions[v].y, positions[v].z);
    if (v < normals.size()) {
      mesh->mNormals[v] = aiVector3D(normals[v].x, normals[v].y, normals[v].z);
    }
  }
  mesh->mNumFaces = static_cast<unsigned>(set.getFaceSize());
  mesh->mFaces = new aiFace[mesh->mNumFaces];
  const auto& indices = set.getFaceIndices();
  for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
    mesh->mFaces[f].mNumIndices = 3;
    mesh->mFaces[f].mIndices = new unsigned int[3]{indices[3 * f], indices[3 * f + 1],
                                                   indices[3 * f + 2]};
  }
  return scene;
}

void BM_AssimpSTLExport(benchmark::State& state) {
  const int triangles = static_cast<int>(state.range(0));
  const std::unique_ptr<aiScene> scene = sceneOf(torus(triangles));
  const std::string& path =
      zvbench::keptFile("writer_bench_assimp_" + std::to_string(triangles), ".stl", nullptr);
  Assimp::Exporter exporter;
  for (auto _ : state) {
    if (exporter.Export(scene.get(), "stl", path) != aiReturn_SUCCESS)
      state.SkipWithError("Assimp export failed");
  }
  setRates(state, fileSize(path));
}
#endif

const int kSizes[] = {10000, 1000000};

void writeCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"triangles", "format", "solid"});
  for (int n : kSizes) {
    for (int solid : {0, 1}) {
      for (int format = kVRML; format <= kMQO; ++format) b->Args({n, format, solid});
    }
  }
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Write)->Apply(writeCases);
#ifdef ZV_HAVE_ASSIMP
BENCHMARK(BM_AssimpSTLExport)
    ->ArgName("triangles")
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif
BENCHMARK(BM_Read)->Apply(writeCases);

// Keeps each case's seconds per iteration (the median of repetitions where
// there are some) and its output size.
class TableReporter : public zvbench_MedianReporter {
public:
  std::map<std::string, double> megabytes;

protected:
  void keepExtra(const std::string& name, const Run& run) override {
    auto bytes = run.counters.find("MB");
    if (bytes != run.counters.end() && run.run_type == Run::RT_Iteration)
      megabytes[name] = bytes->second;
  }
};

void printTable(const TableReporter& r) {
  auto find = [](const std::map<std::string, double>& m, const std::string& name) {
    auto found = m.find(name);
    return found == m.end() ? -1.0 : found->second;
  };
  auto caseName = [](const char* bm, int n, int format, int solid) {
    return std::string(bm) + "/triangles:" + std::to_string(n) + "/format:" +
           std::to_string(format) + "/solid:" + std::to_string(solid) + "/real_time";
  };
  std::printf("\n%-9s %-6s %-5s %10s %9s %9s %10s\n", "triangles", "shape", "file", "write",
              "MB/s", "MB", "re-read");
  for (int n : kSizes) {
    for (int solid : {0, 1}) {
      for (int format = kVRML; format <= kMQO; ++format) {
        const double w = find(r.seconds, caseName("BM_Write", n, format, solid));
        const double mb = find(r.megabytes, caseName("BM_Write", n, format, solid));
        const double rd = find(r.seconds, caseName("BM_Read", n, format, solid));
        if (w < 0 && rd < 0) continue;
        char read[32] = "-";
        if (rd > 0) std::snprintf(read, sizeof read, "%.1f ms", rd * 1e3);
        std::printf("%-9d %-6s %-5s %8.1f ms %9.0f %9.1f %10s\n", n, solid ? "solid" : "set",
                    kFormatNames[format], w * 1e3, w > 0 && mb > 0 ? mb / w : -1.0, mb, read);
      }
    }
    const double as = find(r.seconds, "BM_AssimpSTLExport/triangles:" + std::to_string(n) +
                                          "/real_time");
    const double asMB = find(r.megabytes, "BM_AssimpSTLExport/triangles:" + std::to_string(n) +
                                              "/real_time");
    if (as > 0) {
      std::printf("%-9d %-6s %-5s %8.1f ms %9.0f %9.1f\n", n, "assimp", "STL", as * 1e3,
                  asMB > 0 ? asMB / as : -1.0, asMB);
      for (int solid : {0, 1}) {
        const double ours = find(r.seconds, caseName("BM_Write", n, kSTL, solid));
        if (ours > 0)
          std::printf("%-9d STL write time %s / Assimp STL export time: %.2f\n", n,
                      solid ? "solid" : "set", ours / as);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  printTable(reporter);
  return 0;
}
