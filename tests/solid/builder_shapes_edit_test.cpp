// Edits on the shapes that only the face-list builder makes: an edge from a
// vertex to itself (a face that repeats a vertex), a loop on both halves of
// an edge (a face that runs along an edge and back), faces that meet only at
// a vertex. Every edit either refuses, changing nothing, or leaves every
// link naming a live element; what succeeds, undo takes back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "euler_test_util.h"
#include "random_editor.h"
#include "solid/zv_Solid.h"

namespace {

using Faces = std::vector<std::vector<int>>;

// What names an erased element (or an empty string): the halves of every
// vertex, edge and loop, and every link of every half.
std::string erasedLinks(const zv_DataBase& db) {
  std::ostringstream out;
  for (const zv_Vertex* v : db.getVertexSlots()) {
    if (v->getID() != -1 && zv_IsErased(v->getOneHalf())) out << "vertex " << v->getID() << "; ";
  }
  for (const zv_Edge* e : db.getEdgeSlots()) {
    if (e->getID() != -1 && (zv_IsErased(e->getLeftHalf()) || zv_IsErased(e->getRightHalf()))) {
      out << "edge " << e->getID() << "; ";
    }
  }
  for (const zv_Loop* l : db.getLoopSlots()) {
    if (l->getID() != -1 && zv_IsErased(l->getOneHalf())) out << "loop " << l->getID() << "; ";
  }
  for (const zv_Half* h : db.getHalfSlots()) {
    if (h->getID() != -1 &&
        (zv_IsErased(h->getVertex()) || zv_IsErased(h->getNext()) || zv_IsErased(h->getPrev()) ||
         zv_IsErased(h->getParentEdge()) || zv_IsErased(h->getParentLoop()))) {
      out << "half " << h->getID() << "; ";
    }
  }
  return out.str();
}

// The whole store as the native data file writes it, the id allocators'
// free ids included: a refused edit must not even take an id.
std::string storeText(const zv_Solid& solid) {
  char* text = nullptr;
  size_t size = 0;
  FILE* file = open_memstream(&text, &size);
  if (!file) return "no stream";
  const bool written = solid.writeDataFile(file, 0);
  std::fclose(file);
  std::string result = written ? std::string(text, size) : "not written";
  std::free(text);
  return result;
}

// Positions for up to 28 vertices, as the face-list fuzz target lays them.
std::vector<zv_Vector> grid(int count) {
  std::vector<zv_Vector> vertices;
  for (int i = 0; i < count; ++i) vertices.emplace_back(i % 3, i / 3 % 3, i / 9);
  return vertices;
}

class BuilderShapeEdits : public testing::Test {
protected:
  void build(const std::vector<zv_Vector>& vertices, const Faces& faces) {
    ASSERT_TRUE(solid.MakeMesh(&vertices, &faces, nullptr, true));
    solid.setHistoryMode(true);
    built = zvtest::snapshot(*solid.getDataBase());
  }
  void expectLive(const std::string& step) {
    EXPECT_TRUE(solid.checkDB()) << step;
    EXPECT_EQ(erasedLinks(*solid.getDataBase()), "") << step;
  }
  zv_Solid solid;
  std::unique_ptr<zv_DataBase> built;
};

// The face-list fuzz target's find: the second face names vertex 2 twice in
// a row, so edge 6 runs from vertex 2 to itself, and one of its halves is a
// ring of its own. Contracting edge 1 takes vertex 2 out: it merged the
// loops, then erased the self edge's halves and left vertex 2 on one of
// them, whose slot the next edit took for vertex 28.
TEST_F(BuilderShapeEdits, ContractionsAtAnEdgeFromAVertexToItselfLeaveEveryLinkLive) {
  build(grid(28), {{2, 18, 10, 27}, {3, 18, 2, 2}, {2, 27, 3, 28, 3}});
  const zv_Edge* self = solid.getEdge(6);
  ASSERT_EQ(self->getLeftHalf()->getVertex(), self->getRightHalf()->getVertex());
  for (int id = 1; id <= 4; ++id) {
    if (zv_Edge* edge = solid.getEdge(id)) solid.contractEdge(edge, id % 2 == 0);
    expectLive("contraction of edge " + std::to_string(id));
  }
  EXPECT_EQ(solid.getVertex(2)->getOneHalf()->getVertex(), solid.getVertex(2));
  solid.pushPolygonVertex(zv_Vector(5, 5, 5), true);
  expectLive("push");
  solid.setHistoryMark();
  const auto edited = zvtest::snapshot(*solid.getDataBase());
  EXPECT_TRUE(solid.undoHistory());
  expectLive("undo");
  EXPECT_TRUE(solid.getDataBase()->compare(*built));
  EXPECT_TRUE(solid.redoHistory());
  expectLive("redo");
  EXPECT_TRUE(solid.getDataBase()->compare(*edited));
}

TEST_F(BuilderShapeEdits, EditsThatCannotTakeTheShapeBackRefuseAndChangeNothing) {
  const std::vector<zv_Vector> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  struct Case {
    const char* name;
    Faces faces;
    std::function<void(zv_Solid&)> prepare;  // edits that succeed first
    std::function<bool(zv_Solid&)> edit;
  };
  const std::vector<Case> cases = {
      // A face of one corner: an edge from vertex 1 to itself, each half a
      // ring of its own.
      {"delete a wire edge from a vertex to itself", {{1}},
       [](zv_Solid& s) { ASSERT_TRUE(s.deleteLoop(s.getLoop(1))); },
       [](zv_Solid& s) { return s.deleteEdge(s.getEdge(1)); }},
      {"split an edge from a vertex to itself", {{1}}, [](zv_Solid&) {},
       [](zv_Solid& s) { return s.separateEdge(s.getEdge(1)) != nullptr; }},
      // A face along an edge and back: one loop on both halves of edge 1.
      {"delete a loop on both halves of an edge", {{1, 2}}, [](zv_Solid&) {},
       [](zv_Solid& s) { return s.deleteLoop(s.getLoop(1)); }},
      {"cut a loop on both halves of an edge", {{1, 2, 3, 4, 3}}, [](zv_Solid&) {},
       [](zv_Solid& s) {
         zv_Loop* loop = s.getLoop(1);
         return s.separateLoop(zvtest::halfFrom(s, loop, s.getVertex(1)),
                               zvtest::halfFrom(s, loop, s.getVertex(4))) != nullptr;
       }},
  };
  for (const Case& c : cases) {
    zv_Solid s;
    ASSERT_TRUE(s.MakeMesh(&points, &c.faces, nullptr, true)) << c.name;
    s.setHistoryMode(true);
    c.prepare(s);
    const auto before = zvtest::snapshot(*s.getDataBase());
    const std::string text = storeText(s);
    const int done = s.getHistory().GetComIndex();
    EXPECT_FALSE(c.edit(s)) << c.name;
    EXPECT_TRUE(s.getDataBase()->compare(*before)) << c.name;
    EXPECT_EQ(storeText(s), text) << c.name;
    EXPECT_EQ(s.getHistory().GetComIndex(), done) << c.name;
    EXPECT_TRUE(s.checkDB()) << c.name;
    EXPECT_EQ(erasedLinks(*s.getDataBase()), "") << c.name;
  }
}

// Two octahedra that share vertex 1 only: the walk around it meets the
// halves of one of them. Taking it out with one octahedron's edges would
// leave the other's halves on an erased vertex.
TEST_F(BuilderShapeEdits, FacesMeetingOnlyAtAVertexKeepIt) {
  zv_Solid octahedron;
  octahedron.makeSphere(1, 1);
  std::vector<zv_Vector> vertices;
  for (zv_Vertex* v = octahedron.getNextVertex(nullptr); v; v = octahedron.getNextVertex(v)) {
    vertices.push_back(v->getPosition());
  }
  const int n = static_cast<int>(vertices.size());
  for (int i = 1; i < n; ++i) vertices.push_back(vertices[i] + zv_Vector(0, 0, 3));
  Faces faces;
  for (zv_Loop* l = octahedron.getNextLoop(nullptr); l; l = octahedron.getNextLoop(l)) {
    std::vector<int> first;
    std::vector<int> second;
    for (const zv_Half* h : octahedron.getAllHalvesOfLoop(l)) {
      const int id = h->getVertex()->getID();
      first.push_back(id);
      second.push_back(id == 1 ? 1 : id + n - 1);
    }
    faces.push_back(first);
    faces.push_back(second);
  }
  build(vertices, faces);
  int contractions = 0;
  for (zv_Edge* edge = solid.getNextEdge(nullptr); edge; edge = solid.getNextEdge(edge)) {
    for (const bool flag : {false, true}) {
      const zv_Half* goes = flag ? edge->getLeftHalf() : edge->getRightHalf();
      if (goes->getVertex()->getID() != 1) continue;
      ++contractions;
      EXPECT_FALSE(solid.contractEdge(edge, flag)) << "edge " << edge->getID();
      EXPECT_TRUE(solid.existVertex(1));
      expectLive("contraction of edge " + std::to_string(edge->getID()));
      solid.setHistoryMark();
      EXPECT_TRUE(solid.undoHistory());
      EXPECT_TRUE(solid.getDataBase()->compare(*built)) << "edge " << edge->getID();
    }
  }
  EXPECT_EQ(contractions, 8);  // four edges at vertex 1 in each
  // The other way round, vertex 1 stays and the contraction goes through.
  zv_Edge* edge = solid.getEdge(solid.getVertex(1)->getOneHalf()->getParentEdge()->getID());
  EXPECT_TRUE(solid.contractEdge(edge, edge->getLeftHalf()->getVertex()->getID() != 1));
  expectLive("contraction towards vertex 1");
}

// Random small face lists (ids repeated, faces of one or two corners) as the
// builder takes them, then random edits, contractions and pushes with undo
// and redo on the ones it built. Seeds are fixed; a failure names its seed.
TEST(BuilderShapeEditsProperty, EveryEditLeavesLinksLiveAndUndoTakesAllBack) {
  int built = 0;
  int failures = 0;
  for (unsigned seed = 1; seed <= 1500 && failures < 5; ++seed) {
    std::mt19937 rng(seed);
    auto roll = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const int vertexCount = 1 + roll(10);
    Faces faces(1 + static_cast<size_t>(roll(10)));
    for (std::vector<int>& face : faces) {
      for (int k = 1 + roll(6); k > 0; --k) face.push_back(1 + roll(vertexCount));
    }
    zv_Solid solid;
    const std::vector<zv_Vector> vertices = grid(vertexCount);
    if (!solid.MakeMesh(&vertices, &faces, nullptr, roll(4) != 0)) continue;
    ++built;
    solid.setHistoryMode(true);
    auto start = zvtest::snapshot(*solid.getDataBase());
    zvtest::RandomEditor editor(solid, seed);
    std::string problem;
    for (int step = 0; step < 80 && problem.empty(); ++step) {
      const auto before = zvtest::snapshot(*solid.getDataBase());
      std::string name;
      bool refused = false;
      switch (roll(10)) {
        case 0: {
          name = "contractEdge";
          zv_Edge* edge = solid.getEdge(1 + roll(solid.getDataBase()->getEdgeNum() + 1));
          if (edge) solid.contractEdge(edge, roll(2) == 0);
          break;
        }
        case 1: {
          name = "pushPolygonVertex";
          const bool open = roll(3) != 0;
          // A closed polygon is built again from scratch, and so is what
          // undo goes back to.
          if (!open && solid.getVertexNum() >= 2) start = std::make_unique<zv_DataBase>();
          solid.pushPolygonVertex(editor.position(), open);
          break;
        }
        case 2:
          name = "undoHistory";
          if (solid.getHistory().GetComIndex() >= 0 && !solid.undoHistory()) problem = "failed";
          break;
        case 3:
          name = "redoHistory";
          solid.redoHistory();
          break;
        default:
          refused = !editor.edit(&name);
      }
      if (refused && !solid.getDataBase()->compare(*before)) problem += " refused but changed";
      if (!solid.checkDB()) problem += " check failed";
      const std::string erased = erasedLinks(*solid.getDataBase());
      if (!erased.empty()) problem += " links to erased elements: " + erased;
      if (!problem.empty()) problem = "step " + std::to_string(step) + " " + name + ":" + problem;
      if (roll(3) == 0) solid.setHistoryMark();
    }
    while (problem.empty() && solid.getHistory().GetComIndex() >= 0) {
      if (!solid.undoHistory()) problem = "undo of all failed";
    }
    if (problem.empty() && !solid.getDataBase()->compare(*start)) problem = "undo missed the build";
    while (problem.empty() && solid.redoHistory()) {
      if (!erasedLinks(*solid.getDataBase()).empty()) problem = "redo linked to erased elements";
    }
    if (!problem.empty()) {
      ADD_FAILURE() << "seed " << seed << ": " << problem;
      ++failures;
    }
  }
  EXPECT_GT(built, 300);
}

}  // namespace
