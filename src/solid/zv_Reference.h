// The read-only topology queries of a half-edge solid, in three layers at the
// bottom of its class chain: direct links (L1), walks around one vertex or
// along one loop (L2), and relations built on those walks (L3). A query
// reads only its arguments and what they link to; null arguments give null,
// 0 or an empty list.
#ifndef ZV_REFERENCE_H
#define ZV_REFERENCE_H

#include <vector>

class zv_Vertex;
class zv_Half;
class zv_Edge;
class zv_Loop;

class zv_ReferenceL1 {
public:
  zv_ReferenceL1() = default;
  virtual ~zv_ReferenceL1() = default;

  zv_Half* getOneHalfOfVertex(const zv_Vertex* vertex) const;
  zv_Edge* getOneEdgeOfVertex(const zv_Vertex* vertex) const;
  zv_Vertex* getVertexOfHalf(const zv_Half* half) const;
  // The other half of the half's edge.
  zv_Half* getMateHalf(const zv_Half* half) const;
  zv_Edge* getParentEdgeOfHalf(const zv_Half* half) const;
  zv_Loop* getParentLoopOfHalf(const zv_Half* half) const;
  zv_Vertex* getRightVertexOfEdge(const zv_Edge* edge) const;
  zv_Vertex* getLeftVertexOfEdge(const zv_Edge* edge) const;
  zv_Half* getRightHalfOfEdge(const zv_Edge* edge) const;
  zv_Half* getLeftHalfOfEdge(const zv_Edge* edge) const;
  zv_Loop* getRightLoopOfEdge(const zv_Edge* edge) const;
  zv_Loop* getLeftLoopOfEdge(const zv_Edge* edge) const;
  // 0 no edge, 1 neither side has a loop, 2 one side has, 3 both have.
  int getEdgeStatus(const zv_Edge* edge) const;
  zv_Vertex* getOneVertexOfLoop(const zv_Loop* loop) const;
  zv_Half* getOneHalfOfLoop(const zv_Loop* loop) const;
  zv_Edge* getOneEdgeOfLoop(const zv_Loop* loop) const;
};

class zv_ReferenceL2 : public zv_ReferenceL1 {
public:
  zv_ReferenceL2() = default;
  ~zv_ReferenceL2() override = default;

  // The far end of the edge of the vertex's one half.
  zv_Vertex* getOneNeighborVertex(const zv_Vertex* vertex) const;
  // The number of outgoing halves; 0 for an isolated vertex.
  int getVertexDegree(const zv_Vertex* vertex) const;
  int getLoopSize(const zv_Loop* loop) const;
  // The first other loop met across the loop's ring.
  zv_Loop* getOneNeighborLoop(const zv_Loop* loop) const;
  // The loop across the half, when the half is the loop's and the mate's loop
  // is another one.
  zv_Loop* getNeighborLoopOverHalf(const zv_Loop* loop, const zv_Half* half) const;

  // Around a vertex, in walking order from its one half.
  std::vector<zv_Half*> getAllHalvesOfVertex(const zv_Vertex* vertex) const;
  std::vector<zv_Edge*> getAllEdgesOfVertex(const zv_Vertex* vertex) const;
  std::vector<zv_Loop*> getAllLoopsOfVertex(const zv_Vertex* vertex) const;
  // Along a loop's ring, from its one half.
  std::vector<zv_Vertex*> getAllVerticesOfLoop(const zv_Loop* loop) const;
  std::vector<zv_Half*> getAllHalvesOfLoop(const zv_Loop* loop) const;
  std::vector<zv_Edge*> getAllEdgesOfLoop(const zv_Loop* loop) const;
};

class zv_ReferenceL3 : public zv_ReferenceL2 {
public:
  zv_ReferenceL3() = default;
  ~zv_ReferenceL3() override = default;

  zv_Loop* getNeighborLoopOverEdge(const zv_Loop* loop, const zv_Edge* edge) const;
  // The edges joining the two vertices, in either direction.
  std::vector<zv_Edge*> getEdgesBetweenVertices(const zv_Vertex* vertex1,
                                                const zv_Vertex* vertex2) const;
  zv_Loop* getOneLoopOfVertex(const zv_Vertex* vertex) const;
  // Each neighbouring loop once, in the order first met along the ring.
  std::vector<zv_Loop*> getAllNeighborLoops(const zv_Loop* loop) const;
  // The far end of each outgoing half (a vertex can come more than once).
  std::vector<zv_Vertex*> getAllNeighborVertices(const zv_Vertex* vertex) const;
};

#endif
