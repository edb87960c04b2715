// zv_IFSetHandle: turns a mesh given as positions and face lists (1-based
// vertex ids) into half-edge topology inside an element store: one vertex per
// position, one loop per face, one edge per vertex pair, two halves per edge.
// It works on the store directly, below the draw lists and the history, so a
// build records nothing; the caller empties the draw lists and the history.
//
// Ids in a fresh store: vertices 1..n in position order, loops in face order,
// edges in the order the faces first use a vertex pair, and for edge k its
// right half 2k - 1 (created first, running the way the first face runs) and
// its left half 2k.
//
// With the solid flag two faces on one vertex pair share its edge (the first
// face takes the right half, the second, which must run the other way, the
// left half); the halves no face took are closed into rings without loop and
// the store must pass its consistency check. Without it every face gets edges
// of its own and a ring of their other halves, running back, without loop.
// Any failure empties the store completely.
#ifndef ZV_IFSETHANDLE_H
#define ZV_IFSETHANDLE_H

#include <climits>
#include <cstdint>
#include <vector>

#include "solid/zv_DataBase.h"

// The edges made during one build, found by their two end vertex ids (in
// either order) and by either end. For each pair and each vertex the edge
// entered first is the one found, as a search of the edges entered under a
// vertex, in entry order, would find it. Each vertex keeps the list of its
// edges in entry order, the first few in one cache line of its own and the
// rest chained, and a pair is searched under the end with fewer edges: a
// lookup reads a line or two even at a vertex that many edges meet.
class zv_EdgeLookup {
public:
  zv_EdgeLookup() = default;
  virtual ~zv_EdgeLookup() = default;

  // Enters the edge under its two end vertices.
  void add(int vertexID1, int vertexID2, zv_Edge* edge);
  // The first edge entered under the id, null when none.
  zv_Edge* first(int vertexID) const;
  // The first edge entered between the two ids, null when none. With
  // startsAtFirst, also which way it runs as it stood when entered: 1 when
  // its right half starts at vertexID1, 0 when at vertexID2, -1 when at
  // neither.
  zv_Edge* between(int vertexID1, int vertexID2, int* startsAtFirst = nullptr) const;
  // Room for this many edges between vertices of ids up to maxVertexID.
  void reserve(size_t edges, int maxVertexID);
  void clear();

private:
  // One edge entered under one of its ends: the other end, and the edge's
  // index with kAtStart when this end is where its right half starts.
  struct Entry {
    int other;
    std::uint32_t edge;
  };
  struct Chained {
    Entry entry;
    int next;  // the next one under the same vertex, -1 at the end
  };
  static constexpr int kInline = 6;
  static constexpr std::uint32_t kAtStart = 0x80000000u;
  // The edges of one vertex: the first kInline of them here, the rest
  // chained. One cache line.
  struct alignas(64) Ends {
    int count = 0;
    int chainHead = -1;
    int chainTail = -1;
    Entry entries[kInline];
  };
  void enter(int vertexID, int otherID, std::uint32_t edge);
  const Ends* endsOf(int vertexID) const;
  zv_Edge* edgeOf(const Entry& entry) const { return m_edges[entry.edge & ~kAtStart]; }

  std::vector<Ends> m_ends;  // by vertex id
  std::vector<Chained> m_chained;
  std::vector<zv_Edge*> m_edges;
  // By edge: whether its right half starts at one of its two ends.
  std::vector<bool> m_oriented;
};

class zv_IFSetHandle {
public:
  explicit zv_IFSetHandle(zv_DataBase* dataBase = nullptr);
  virtual ~zv_IFSetHandle();
  zv_IFSetHandle(const zv_IFSetHandle&) = delete;
  zv_IFSetHandle& operator=(const zv_IFSetHandle&) = delete;

  // Sets the store (not owned) and forgets the use counts.
  void init(zv_DataBase* dataBase);
  // No store, no use counts.
  void clear();
  zv_DataBase* getDataBase() const { return m_dataBase; }
  bool hasDataBase() const { return m_dataBase != nullptr; }

  // The whole build. False without a store; false with the store emptied for
  // null lists, a face without ids, a face naming a vertex the store does not
  // hold ("No Exist Vertex Error."), with the solid flag a vertex pair taken a
  // third time or twice the same way (the edge dump), a boundary vertex whose
  // open halves cannot be chained ("Half Edge Count Error.") and a failed
  // consistency check.
  bool makeTopology(const std::vector<zv_Vector>* vertices,
                    const std::vector<std::vector<int>>* faces, bool solid);
  // The face (0-based) at which the last build stopped; -1 when it stopped
  // before the faces or after them (or did not stop).
  long long getFailedFace() const { return m_failedFace; }
  // The vertex id at which the last build (or ring search) found the open
  // halves no single way on, more than one starting there; -1 when it did
  // not stop there.
  int getOpenVertex() const { return m_openVertex; }
  // The same build from flat lists: vertexCount positions and faceCount
  // faces of corners ids each, id + shift naming the vertex (a sum outside
  // the ints names none). Saves the caller a list per face.
  bool makeTopology(const zv_Vector* positions, size_t vertexCount, const int* ids,
                    size_t faceCount, size_t corners, long long shift, bool solid);
  // The id shifted, as the builds take it: -1, which names no vertex, for a
  // sum outside the ints.
  static int ShiftedID(int id, long long shift) {
    const long long moved = id + shift;
    return moved >= INT_MIN && moved <= INT_MAX ? static_cast<int>(moved) : -1;
  }
  // One face: its halves in order around a new loop and, without the solid
  // flag, the ring of their mates running back.
  bool makeFace(const std::vector<int>& ids, zv_EdgeLookup& lookup, bool solid);
  // Finds or makes the edge between vertices a and b and appends the half
  // running from a to b to the face halves (and, for a new edge without the
  // solid flag, its mate to the back halves).
  bool DefineNewEH(int a, int b, zv_EdgeLookup& lookup, std::vector<zv_Half*>& faceHalves,
                   std::vector<zv_Half*>& backHalves, bool solid);
  // A new edge whose right half starts at a and left half at b; each vertex
  // takes its new half as its one half. Returns the right half, null when the
  // store cannot give the elements.
  zv_Half* makeNewEdge(int a, int b, zv_EdgeLookup& lookup);
  // The first edge entered under a whose other end is b, null when none.
  zv_Edge* searchEdge(int a, int b, const zv_EdgeLookup& lookup) const;
  // The first edge entered under the vertex id, null when none.
  zv_Edge* getFirstEdge(int vertexID, const zv_EdgeLookup& lookup) const;

  // Closes every half without a next half, in id order, into a ring without
  // loop: each half is followed by the one open half that starts where it
  // ends. False (reported) when that half is missing or not the only one.
  bool SearchUndefLoop();
  // The same for the one ring that starts at the given open half.
  bool SearchUndefLoop(zv_Half* half);
  // Links the halves into a ring in list order and, with the flag, gives the
  // ring a new loop whose one half is the first. False for an empty list or
  // when no loop can be had.
  bool linkHalves(const std::vector<zv_Half*>& halves, bool withLoop);

private:
  class OpenEnds;
  bool CloseRing(zv_Half* start, OpenEnds& ends);
  bool Fail();
  unsigned char& UseCount(const zv_Edge* edge);
  // The vertices made and room taken for a build of this size; false when
  // the store gives no vertex.
  bool start(const zv_Vector* positions, size_t vertexCount, size_t faces, size_t corners,
             bool solid);
  // The rings without loop and the check of a build with the solid flag.
  bool finish(bool solid);
  bool buildFace(const int* ids, size_t count, zv_EdgeLookup& lookup, bool solid);

  zv_DataBase* m_dataBase = nullptr;
  // By edge id: how many faces took a half of the edge (a build stops at
  // the third).
  std::vector<unsigned char> m_useCounts;
  // Whether the edges made are entered in the lookup: a build without the
  // solid flag never looks one up.
  bool m_enterEdges = true;
  // Edges of this build that one face alone took so far.
  long long m_onceUsed = 0;
  // One face's halves and their mates, kept from face to face.
  std::vector<zv_Half*> m_faceHalves;
  std::vector<zv_Half*> m_backHalves;
  // One face's ids of a flat build.
  std::vector<int> m_faceIDs;
  long long m_failedFace = -1;
  int m_openVertex = -1;
};

#endif
