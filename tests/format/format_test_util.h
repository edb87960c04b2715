// Helpers shared by the reader tests: text in a temporary stream or file,
// and the fixture folder.
#ifndef ZV_TESTS_FORMAT_TEST_UTIL_H
#define ZV_TESTS_FORMAT_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"

namespace zvtest {

// An open temporary stream holding the text, positioned at its start.
class MemoryFile {
public:
  explicit MemoryFile(const std::string& text) : m_file(std::tmpfile()) {
    if (m_file) {
      std::fwrite(text.data(), 1, text.size(), m_file);
      std::rewind(m_file);
    }
  }
  ~MemoryFile() {
    if (m_file) std::fclose(m_file);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  FILE* get() const { return m_file; }

private:
  FILE* m_file;
};

// A fixture of tests/format/data.
inline std::string dataPath(const std::string& name) {
  return std::string(ZV_TEST_SOURCE_DIR) + "/format/data/" + name;
}

// Writes the text into a file of the test build folder (one per test name,
// so tests running at the same time never share one) and gives its path.
inline std::string writeTemp(const std::string& name, const std::string& text) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string path = std::string(ZV_TEST_BINARY_DIR) + "/format_tmp_";
  if (info) path += std::string(info->test_suite_name()) + "_" + info->name() + "_";
  path += name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  return path;
}

using Faces = std::vector<std::vector<int>>;

// What a read left in a shape, in the terms of MakeMesh: positions, faces of
// 1-based vertex ids and one material id per face (empty when unused).
struct MeshView {
  std::vector<zv_Vector> positions;
  Faces faces;
  std::vector<int> materials;
};

inline MeshView viewOf(const zv_IndexFaceSet& set) {
  MeshView view;
  for (int v = 0; v < set.getPosSize(); ++v) view.positions.push_back(set.getPosVec(v));
  for (int f = 0; f < set.getFaceSize(); ++f) {
    std::vector<int> face = set.getFaceData(f);
    for (int& id : face) ++id;
    view.faces.push_back(face);
    if (set.isFaceMaterialIDUsed()) view.materials.push_back(set.getFaceMaterialID(f));
  }
  return view;
}

// Vertices in id order, one face per loop in id order from the loop's one
// half on, the loops' material ids.
inline MeshView viewOf(const zv_Solid& solid) {
  MeshView view;
  for (zv_Vertex* v = solid.getNextVertex(nullptr); v; v = solid.getNextVertex(v)) {
    view.positions.push_back(v->getPosition());
  }
  for (zv_Loop* loop = solid.getNextLoop(nullptr); loop; loop = solid.getNextLoop(loop)) {
    std::vector<int> face;
    for (zv_Vertex* v : solid.getAllVerticesOfLoop(loop)) face.push_back(v->getID());
    view.faces.push_back(face);
    view.materials.push_back(loop->getElemMaterialID());
  }
  return view;
}

inline ::testing::AssertionResult samePositions(const std::vector<zv_Vector>& got,
                                                const std::vector<zv_Vector>& want,
                                                double tolerance = 1e-6) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " positions, want " << want.size();
  for (size_t i = 0; i < got.size(); ++i) {
    const zv_Vector d = got[i] - want[i];
    if (d.x * d.x + d.y * d.y + d.z * d.z > tolerance * tolerance)
      return ::testing::AssertionFailure()
             << "position " << i << ": (" << got[i].x << ", " << got[i].y << ", " << got[i].z
             << ") want (" << want[i].x << ", " << want[i].y << ", " << want[i].z << ")";
  }
  return ::testing::AssertionSuccess();
}

// A face set holding one triangle, to show what a failed read leaves.
inline void makeMarker(zv_IndexFaceSet* set) {
  const std::vector<zv_Vector> v = {{9, 9, 9}, {10, 9, 9}, {9, 10, 9}};
  const Faces f = {{1, 2, 3}};
  set->MakeMesh(&v, &f, nullptr, false);
}

}  // namespace zvtest

#endif
