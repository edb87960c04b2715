/*
 * Answers questions about the links between vertices, halves, edges and loops without changing
 * them. The first level reads single links and passes null on, so its getters can be chained. The
 * second level walks from an element's one half, round a vertex or along a ring, and the third
 * combines those results. The two walks at the top feed the counts and lists, so what a walk
 * misses is missing there too. Lists are built anew for each call and hold plain pointers, which
 * an edit that erases elements leaves stale.
 */
#include "solid/zv_Reference.h"

#include <algorithm>

#include "solid/zv_HalfEdge.h"

namespace {

// The outgoing halves of a vertex: from its one half, each next one is the
// next half of the mate, until the one half comes back. A broken link ends
// the walk instead of being followed.
std::vector<zv_Half*> halvesAround(const zv_Vertex* vertex) {
  // An isolated vertex has no one half and gives an empty list. Halves that start at the vertex
  // but cannot be reached from its one half, as where faces meet only at a point, are not found.
  std::vector<zv_Half*> halves;
  if (!vertex || !vertex->getOneHalf()) return halves;
  zv_Half* first = vertex->getOneHalf();
  zv_Half* half = first;
  do {
    halves.push_back(half);
    zv_Half* mate = zv_MateOf(half);
    // The mate runs back to this vertex, so the half after it starts here again. That step leads
    // from one edge of the vertex to the next.
    half = mate ? mate->getNext() : nullptr;
  } while (half && half != first);
  return halves;
}

// The ring of a loop from its one half.
std::vector<zv_Half*> halvesAlong(const zv_Loop* loop) {
  // A null link ends the walk with the halves found so far; otherwise the next links must lead
  // back to the one half for it to stop.
  std::vector<zv_Half*> halves;
  if (!loop || !loop->getOneHalf()) return halves;
  zv_Half* first = loop->getOneHalf();
  zv_Half* half = first;
  do {
    halves.push_back(half);
    half = half->getNext();
  } while (half && half != first);
  return halves;
}

}  // namespace

// ---- zv_ReferenceL1 ----

zv_Half* zv_ReferenceL1::getOneHalfOfVertex(const zv_Vertex* vertex) const {
  return vertex ? vertex->getOneHalf() : nullptr;
}

zv_Edge* zv_ReferenceL1::getOneEdgeOfVertex(const zv_Vertex* vertex) const {
  return getParentEdgeOfHalf(getOneHalfOfVertex(vertex));
}

zv_Vertex* zv_ReferenceL1::getVertexOfHalf(const zv_Half* half) const {
  return half ? half->getVertex() : nullptr;
}

zv_Half* zv_ReferenceL1::getMateHalf(const zv_Half* half) const { return zv_MateOf(half); }

zv_Edge* zv_ReferenceL1::getParentEdgeOfHalf(const zv_Half* half) const {
  return half ? half->getParentEdge() : nullptr;
}

zv_Loop* zv_ReferenceL1::getParentLoopOfHalf(const zv_Half* half) const {
  return half ? half->getParentLoop() : nullptr;
}

zv_Vertex* zv_ReferenceL1::getRightVertexOfEdge(const zv_Edge* edge) const {
  // An edge's right vertex is the one its right half starts at. For an edge made from vertex 1 to
  // vertex 2 the left half starts at vertex 1, so the right vertex is vertex 2.
  return getVertexOfHalf(getRightHalfOfEdge(edge));
}

zv_Vertex* zv_ReferenceL1::getLeftVertexOfEdge(const zv_Edge* edge) const {
  return getVertexOfHalf(getLeftHalfOfEdge(edge));
}

zv_Half* zv_ReferenceL1::getRightHalfOfEdge(const zv_Edge* edge) const {
  return edge ? edge->getRightHalf() : nullptr;
}

zv_Half* zv_ReferenceL1::getLeftHalfOfEdge(const zv_Edge* edge) const {
  return edge ? edge->getLeftHalf() : nullptr;
}

zv_Loop* zv_ReferenceL1::getRightLoopOfEdge(const zv_Edge* edge) const {
  return getParentLoopOfHalf(getRightHalfOfEdge(edge));
}

zv_Loop* zv_ReferenceL1::getLeftLoopOfEdge(const zv_Edge* edge) const {
  return getParentLoopOfHalf(getLeftHalfOfEdge(edge));
}

// Gives 0 for null, 1 for a wire edge, 2 with a loop on one side and 3 with loops on both. One
// loop on both halves counts twice and also gives 3.
int zv_ReferenceL1::getEdgeStatus(const zv_Edge* edge) const {
  if (!edge) return 0;
  const int loops = (getRightLoopOfEdge(edge) ? 1 : 0) + (getLeftLoopOfEdge(edge) ? 1 : 0);
  return 1 + loops;
}

zv_Vertex* zv_ReferenceL1::getOneVertexOfLoop(const zv_Loop* loop) const {
  return getVertexOfHalf(getOneHalfOfLoop(loop));
}

zv_Half* zv_ReferenceL1::getOneHalfOfLoop(const zv_Loop* loop) const {
  return loop ? loop->getOneHalf() : nullptr;
}

zv_Edge* zv_ReferenceL1::getOneEdgeOfLoop(const zv_Loop* loop) const {
  return getParentEdgeOfHalf(getOneHalfOfLoop(loop));
}

// ---- zv_ReferenceL2 ----

zv_Vertex* zv_ReferenceL2::getOneNeighborVertex(const zv_Vertex* vertex) const {
  return getVertexOfHalf(getMateHalf(getOneHalfOfVertex(vertex)));
}

int zv_ReferenceL2::getVertexDegree(const zv_Vertex* vertex) const {
  // Counts outgoing halves, not distinct neighbours: two edges to the same vertex count as 2.
  return static_cast<int>(halvesAround(vertex).size());
}

int zv_ReferenceL2::getLoopSize(const zv_Loop* loop) const {
  return static_cast<int>(halvesAlong(loop).size());
}

zv_Loop* zv_ReferenceL2::getOneNeighborLoop(const zv_Loop* loop) const {
  for (zv_Half* half : halvesAlong(loop)) {
    zv_Loop* other = getParentLoopOfHalf(getMateHalf(half));
    if (other && other != loop) return other;
  }
  return nullptr;
}

zv_Loop* zv_ReferenceL2::getNeighborLoopOverHalf(const zv_Loop* loop, const zv_Half* half) const {
  // The half must lie on the given loop. Null also comes back when the other side has no loop or
  // holds this same loop.
  if (!loop || !half || half->getParentLoop() != loop) return nullptr;
  zv_Loop* other = getParentLoopOfHalf(getMateHalf(half));
  return other != loop ? other : nullptr;
}

std::vector<zv_Half*> zv_ReferenceL2::getAllHalvesOfVertex(const zv_Vertex* vertex) const {
  return halvesAround(vertex);
}

std::vector<zv_Edge*> zv_ReferenceL2::getAllEdgesOfVertex(const zv_Vertex* vertex) const {
  std::vector<zv_Edge*> edges;
  for (zv_Half* half : halvesAround(vertex)) edges.push_back(half->getParentEdge());
  return edges;
}

std::vector<zv_Loop*> zv_ReferenceL2::getAllLoopsOfVertex(const zv_Vertex* vertex) const {
  std::vector<zv_Loop*> loops;
  for (zv_Half* half : halvesAround(vertex)) {
    // Wire halves are skipped, so the list can be shorter than the degree; a loop that passes the
    // vertex twice is listed twice.
    if (half->getParentLoop()) loops.push_back(half->getParentLoop());
  }
  return loops;
}

std::vector<zv_Vertex*> zv_ReferenceL2::getAllVerticesOfLoop(const zv_Loop* loop) const {
  std::vector<zv_Vertex*> vertices;
  for (zv_Half* half : halvesAlong(loop)) vertices.push_back(half->getVertex());
  return vertices;
}

std::vector<zv_Half*> zv_ReferenceL2::getAllHalvesOfLoop(const zv_Loop* loop) const {
  return halvesAlong(loop);
}

std::vector<zv_Edge*> zv_ReferenceL2::getAllEdgesOfLoop(const zv_Loop* loop) const {
  std::vector<zv_Edge*> edges;
  for (zv_Half* half : halvesAlong(loop)) edges.push_back(half->getParentEdge());
  return edges;
}

// ---- zv_ReferenceL3 ----

zv_Loop* zv_ReferenceL3::getNeighborLoopOverEdge(const zv_Loop* loop, const zv_Edge* edge) const {
  if (!loop || !edge) return nullptr;
  if (getRightLoopOfEdge(edge) == loop) return getNeighborLoopOverHalf(loop, edge->getRightHalf());
  if (getLeftLoopOfEdge(edge) == loop) return getNeighborLoopOverHalf(loop, edge->getLeftHalf());
  return nullptr;
}

std::vector<zv_Edge*> zv_ReferenceL3::getEdgesBetweenVertices(const zv_Vertex* vertex1,
                                                              const zv_Vertex* vertex2) const {
  std::vector<zv_Edge*> edges;
  if (!vertex1 || !vertex2) return edges;
  for (zv_Edge* edge : getAllEdgesOfVertex(vertex1)) {
    const zv_Vertex* right = getRightVertexOfEdge(edge);
    const zv_Vertex* left = getLeftVertexOfEdge(edge);
    // Either half may start at vertex 1, so both directions are tested.
    if ((right == vertex1 && left == vertex2) || (right == vertex2 && left == vertex1)) {
      edges.push_back(edge);
    }
  }
  return edges;
}

zv_Loop* zv_ReferenceL3::getOneLoopOfVertex(const zv_Vertex* vertex) const {
  // The first loop met in walk order, which need not be that of the one half, since that half may
  // have no loop.
  std::vector<zv_Loop*> loops = getAllLoopsOfVertex(vertex);
  return loops.empty() ? nullptr : loops.front();
}

std::vector<zv_Loop*> zv_ReferenceL3::getAllNeighborLoops(const zv_Loop* loop) const {
  std::vector<zv_Loop*> loops;
  for (zv_Half* half : halvesAlong(loop)) {
    zv_Loop* other = getNeighborLoopOverHalf(loop, half);
    // A neighbour sharing several edges is listed once, at the place where the ring first meets
    // it.
    if (other && std::find(loops.begin(), loops.end(), other) == loops.end()) {
      loops.push_back(other);
    }
  }
  return loops;
}

std::vector<zv_Vertex*> zv_ReferenceL3::getAllNeighborVertices(const zv_Vertex* vertex) const {
  std::vector<zv_Vertex*> vertices;
  // One entry per outgoing half, repeats kept. If the walk ended at a half without a mate, the
  // last entry is null.
  for (zv_Half* half : halvesAround(vertex)) vertices.push_back(getVertexOfHalf(zv_MateOf(half)));
  return vertices;
}
