// Helpers of the writer and MQO reader tests: a path for a written file,
// the file read back as lines, and the small shapes the writers are fed.
#ifndef ZV_TESTS_FORMAT_OUT_TEST_UTIL_H
#define ZV_TESTS_FORMAT_OUT_TEST_UTIL_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report_capture.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"
#include "solid/zv_Vertex.h"

namespace zvtest {

// A file name in a folder of the test build folder that is the test's own
// (so that no other test's files are seen there), removed beforehand.
inline std::string outPath(const std::string& name) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string folder = std::string(ZV_TEST_BINARY_DIR) + "/out_tmp/";
  folder += info ? std::string(info->test_suite_name()) + "_" + info->name() : "none";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string path = folder + "/" + name;
  std::remove(path.c_str());
  return path;
}

inline bool fileExists(const std::string& path) {
  std::ifstream in(path);
  return in.good();
}

// Whether the folder of path holds anything whose name starts with a point,
// as a save's temporary files do.
inline bool hasTemporaries(const std::string& path) {
  const std::filesystem::path p(path);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(p.parent_path(), error)) {
    if (entry.path().filename().string().rfind('.', 0) == 0) return true;
  }
  return false;
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text cut at line feeds; a last line without one is kept.
inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Compares line by line and names the first line that differs.
inline ::testing::AssertionResult sameLines(const std::string& text,
                                            const std::vector<std::string>& want) {
  const std::vector<std::string> got = splitLines(text);
  for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
    if (got[i] != want[i])
      return ::testing::AssertionFailure()
             << "line " << i + 1 << ": got '" << got[i] << "' want '" << want[i] << "'";
  }
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " lines, want " << want.size();
  if (!text.empty() && text.back() != '\n')
    return ::testing::AssertionFailure() << "the last line has no line feed";
  return ::testing::AssertionSuccess();
}

using FaceList = std::vector<std::vector<int>>;

// (0,0,0), (1,0,0), (0,1,0) as one triangle, ids from 1.
inline const std::vector<zv_Vector>& trianglePositions() {
  static const std::vector<zv_Vector> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  return p;
}
// (0,0,0), (2,0,0), (2,1,0), (0,1,0) as one quad.
inline const std::vector<zv_Vector>& quadPositions() {
  static const std::vector<zv_Vector> p = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
  return p;
}

inline void makeMesh(zv_ParserData* shape, const std::vector<zv_Vector>& positions,
                     const FaceList& faces, const std::vector<int>* materials = nullptr) {
  ASSERT_TRUE(shape->Init());
  ASSERT_TRUE(shape->MakeMesh(&positions, &faces, materials, false));
}

// The unit cube, outward quads.
inline void makeCube(zv_ParserData* shape) {
  const std::vector<zv_Vector> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const FaceList f = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                      {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
  ASSERT_TRUE(shape->Init());
  ASSERT_TRUE(shape->MakeMesh(&p, &f, nullptr, true));
}

// A solid of one loop through n vertices on the x axis: the loop has no
// normal, nor, with more than four vertices, a tessellation.
inline void makeCollinearLoop(zv_Solid* solid, int n) {
  std::vector<zv_Vector> p;
  std::vector<int> loop;
  for (int i = 0; i < n; ++i) {
    p.emplace_back(i, 0, 0);
    loop.push_back(i + 1);
  }
  makeMesh(solid->getParserData(), p, {loop});
}
// What such a loop reports when a writer asks it for its normal.
inline std::string noNormalReports() {
  return fullReport("zv_Loop", "SetNormal", 1, "Normal Undefined Error") +
         fullReport("zv_Loop", "getNormal", 1, "Normal Vector Error.");
}

// The unit cube after a legal edit that leaves a loop of two corners: an
// edge across its first loop from the end of its one half to the start of
// the half after the next, beside the half between them.
inline void makeCubeWithTwoCornerLoop(zv_Solid* solid) {
  makeCube(solid->getParserData());
  zv_Loop* loop = solid->getNextLoop(nullptr);
  ASSERT_NE(loop, nullptr);
  zv_Half* half = loop->getOneHalf();
  ASSERT_NE(solid->separateLoop(half, half->getNext()->getNext()), nullptr);
  size_t smallest = 4;
  for (zv_Loop* l = solid->getNextLoop(nullptr); l; l = solid->getNextLoop(l))
    smallest = std::min(smallest, solid->getAllVerticesOfLoop(l).size());
  ASSERT_EQ(smallest, 2u);
  ASSERT_TRUE(solid->checkDB());
}

// A shape a writer refuses: how it is made and what the write reports.
template <class Shape>
struct RefusedShape {
  const char* what;
  void (*make)(Shape*);
  std::string report;
};
using RefusedSolid = RefusedShape<zv_Solid>;
using RefusedSet = RefusedShape<zv_IndexFaceSet>;

// Writes each shape with write over a file holding "old", then to a new
// file: the first write must fail with exactly its report (a loop reports
// its own failure only the first time) and leave the old file, the second
// must make no file, and neither may leave a temporary.
template <class Shape, class Write>
void expectRefusedShapes(const std::vector<RefusedShape<Shape>>& cases, const std::string& path,
                         Write write) {
  for (const RefusedShape<Shape>& c : cases) {
    Shape shape;
    c.make(&shape);
    {
      std::ofstream old(path, std::ios::binary);
      old << "old\n";
    }
    {
      ReportCapture capture;
      EXPECT_FALSE(write(shape, path)) << c.what;
      EXPECT_EQ(capture.text(), c.report) << c.what;
    }
    EXPECT_EQ(readText(path), "old\n") << c.what;
    std::remove(path.c_str());
    EXPECT_FALSE(write(shape, path)) << c.what;
    EXPECT_FALSE(fileExists(path)) << c.what;
    EXPECT_FALSE(hasTemporaries(path)) << c.what;
  }
}

template <class Write>
void expectRefused(const std::vector<RefusedSolid>& cases, const std::string& path, Write write) {
  expectRefusedShapes(cases, path, write);
}

template <class Write>
void expectRefusedSets(const std::vector<RefusedSet>& cases, const std::string& path,
                       Write write) {
  expectRefusedShapes(cases, path, write);
}

// A triangle, or a quad, whose second corner moved to a coordinate that is
// not finite: such positions come from posing (MakeMesh refuses them).
inline void makeNanTriangle(zv_IndexFaceSet* set) {
  makeMesh(set, trianglePositions(), {{1, 2, 3}});
  ASSERT_TRUE(set->moveVertexPos(1, std::nan(""), 0.0, 0.0, 0));
}
inline void makeInfiniteQuad(zv_IndexFaceSet* set) {
  makeMesh(set, quadPositions(), {{1, 2, 3, 4}});
  ASSERT_TRUE(set->moveVertexPos(1, 0.0, -HUGE_VAL, 0.0, 0));
}
inline void makeNanTriangle(zv_Solid* solid) {
  makeMesh(solid->getParserData(), trianglePositions(), {{1, 2, 3}});
  zv_Vertex* v = solid->getNextVertex(solid->getNextVertex(nullptr));
  ASSERT_NE(v, nullptr);
  v->setPosition(zv_Vector(std::nan(""), 0.0, 0.0));
}

}  // namespace zvtest

#endif
