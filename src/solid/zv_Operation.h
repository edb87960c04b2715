// zv_Operation: the Euler-like edits of a half-edge solid, with undo and redo.
//
// Every edit exists twice: a primitive (capitalised name) that takes every
// choice as an argument, including the ids of the elements it creates (-1 lets
// the store pick the next free id), and a public operation (lower-case name)
// that supplies the defaults. While recording is on, each successful primitive
// writes exactly one command into the embedded history; undo and redo rerun
// primitives with the recorded ids, so elements come back under their old ids
// and later records that name them stay valid.
//
// Every element is created and erased through the draw-cache layer, so the
// draw lists stay in step. Element arguments must be live elements of this
// solid's store; anything else (null, erased, another store's) makes the
// primitive fail without a report. A failing edit changes nothing: its checks
// run before the first link is touched, and nothing is recorded.
//
// Edges always join two different vertices: an edit that would make an edge
// from a vertex back to itself is refused (the ring walks around a vertex and
// the records of the edits assume two distinct ends). No loop holds both
// halves of one edge.
//
// The face-list builder does make such shapes (an edge from a vertex to
// itself for a face that repeats a vertex, a loop on both halves of an edge,
// faces that meet only at a vertex), and the edits meet them. None of them
// leaves an element linked to an erased one: an edit that would erase, split
// or merge an edge from a vertex to itself is refused, and so is one that
// would take a vertex's last half in the walk around it (a wire edge's end, a
// merged vertex, a vertex erased) while other halves still start there,
// since its inverse could not put them back. Every half an edit erases is
// first taken out of the links of the elements that stay.
//
// Sections: public operations; switches and history; undo and redo; store
// replacement; primitives.
#ifndef ZV_OPERATION_H
#define ZV_OPERATION_H

#include <initializer_list>

#include "solid/zv_DrawCache.h"
#include "solid/zv_History.h"

// The command ids the primitives record, and what each one records (ints,
// bools, vectors, in this order). Ids are element ids.
enum zv_OperationCommand {
  ZV_COM_MAKE_VERTEX = 1,        // new vertex | - | position
  ZV_COM_DELETE_VERTEX = 2,      // vertex | - | its position
  ZV_COM_MOVE_VERTEX = 3,        // vertex | - | old position, new position
  ZV_COM_MAKE_EDGE1 = 4,         // vertex 1, vertex 2, edge, half 1, half 2
  ZV_COM_MAKE_EDGE2 = 5,         // vertex 2, previous half, edge, half 1, half 2 |
                                 //   left flag, one-half flag
  ZV_COM_MAKE_EDGE3 = 6,         // previous half 1, previous half 2, edge, half 1, half 2 |
                                 //   one-half flag 1, one-half flag 2
  ZV_COM_DELETE_EDGE1 = 7,       // left half's vertex, right half's vertex, edge, left, right
  ZV_COM_DELETE_EDGE2 = 8,       // free-end vertex, previous half, edge, inner, outer |
                                 //   inner was left, fixed vertex's one half moved
  ZV_COM_DELETE_EDGE3 = 9,       // left's previous, right's previous, edge, left, right |
                                 //   left vertex's one half moved, right vertex's moved
  ZV_COM_MAKE_LOOP = 10,         // loop, half
  ZV_COM_DELETE_LOOP = 11,       // loop, its one half
  ZV_COM_SEPARATE_LOOP = 12,     // half 1, half 2, edge, new half 1, new half 2, new loop,
                                 //   given new-loop one half or -1, given old-loop one half
                                 //   or -1, old loop's previous one half | flag 1, flag 2
  ZV_COM_UNITE_LOOP = 13,        // left's previous, left's next, edge, left, right, left loop,
                                 //   left loop's one half or -1, right loop's one half or -1,
                                 //   right loop's final one half | flag 1, flag 2
  ZV_COM_SEPARATE_EDGE = 14,     // edge, new vertex, new edge, new half 1, new half 2 |
                                 //   side, left, loop flag 1, loop flag 2 | position
  ZV_COM_UNITE_EDGE = 15,        // kept edge, removed vertex, removed edge, removed incoming
                                 //   half, removed outgoing half | kept half was left,
                                 //   incoming half was left, the two loop flags | position
  ZV_COM_REVERSE_ALL_LOOPS = 16  // nothing
};

class zv_Operation : public zv_DrawCache {
public:
  // Attaches the store (may be null; it stays the caller's), with recording
  // and the tessellation switch off; the loops keep their own tessellation
  // state.
  explicit zv_Operation(zv_DataBase* dataBase = nullptr);
  ~zv_Operation() override;

  // ---- Public operations ----
  // All return null or false without a store.

  // A new isolated vertex at the position.
  zv_Vertex* makeVertex(const zv_Vector& position);
  // Erases an isolated vertex; one that still has an edge is refused.
  bool deleteVertex(zv_Vertex* vertex);
  // Moves the vertex and invalidates the normals that depend on it.
  bool moveVertex(zv_Vertex* vertex, const zv_Vector& position);
  // A wire edge (no loop on either side) from vertex 1 to vertex 2; its left
  // half starts at vertex 1. With no halves both vertices must be isolated
  // (MakeEdge1). With half 1 and half 2 (previous and next half at vertex 1,
  // half 1's next being half 2), vertex 2 must be isolated and the edge hangs
  // into that corner (MakeEdge2). With all four (the corner at vertex 1, then
  // the corner at vertex 2), the edge joins two connected vertices, splitting
  // a ring in two or joining two rings (MakeEdge3). The corner halves must
  // have no loop. Returns the new edge.
  zv_Edge* makeEdge(zv_Vertex* vertex1, zv_Vertex* vertex2, zv_Half* half1 = nullptr,
                    zv_Half* half2 = nullptr, zv_Half* half3 = nullptr,
                    zv_Half* half4 = nullptr);
  // Erases a wire edge, choosing by its shape: isolated (DeleteEdge1), one
  // free end (DeleteEdge2) or between two connected vertices (DeleteEdge3).
  // An edge with a loop on either side is refused.
  bool deleteEdge(zv_Edge* edge);
  // A new loop on the ring through the half, which must have no loop yet.
  zv_Loop* makeLoop(zv_Half* half);
  // Erases the loop; its ring stays as a ring without loop.
  bool deleteLoop(zv_Loop* loop);
  // Splits the loop holding both halves with a new edge from the end of half 1
  // to the start of half 2. The new loop holds half 1, the new edge's left
  // half and half 2 (and what runs from half 2 on to half 1); the old loop
  // keeps the new right half, which becomes its one half. Returns the edge.
  zv_Edge* separateLoop(zv_Half* half1, zv_Half* half2);
  // Removes an edge between two different loops and merges the left loop into
  // the right one.
  bool uniteLoop(zv_Edge* edge);
  // Puts a new vertex at the edge's midpoint, splitting it in two; returns the
  // vertex.
  zv_Vertex* separateEdge(zv_Edge* edge);
  // Removes a vertex that joins exactly two edges and merges them; refused
  // unless a loop with at least four halves lies on each side.
  bool uniteEdge(zv_Vertex* vertex);
  // Turns every loop the other way round.
  bool reverseAllLoops();

  // ---- Switches and history ----

  // Recording of commands; turning it off also clears the history.
  void setHistoryMode(bool on);
  bool getHistoryMode() const { return m_historyMode; }
  // Marks the current command as the end of a group for undo and redo.
  void setHistoryMark();
  // "ComSize = %d", "boolSize = %d", "intSize = %d", "vecSize = %d".
  void printHistorySize() const;
  const zv_History& getHistory() const { return m_history; }
  // Empties the history. Whatever clears or replaces the whole store calls
  // it, so that undo never replays records of another store: the overrides of
  // allClear, clearDataBase and SetDataBase below do; a caller that rebuilds
  // or copies the store in place (a clone, a build from face lists, a file
  // read) calls it itself.
  // It also forgets what the edits learnt of the store's shapes (below),
  // which such a change may undo.
  void clearHistory() {
    m_history.Clear();
    m_shapes = Shapes();
  }

  // The solid-wide tessellation switch: true enables tessellation on every
  // loop and tessellates each at once, false disables it on every loop.
  // Nothing else reads it: every new loop starts enabled, whoever makes it,
  // and tessellates on demand.
  void setTesselateMode(bool on);
  bool getTesselateMode() const { return m_tesselateMode; }
  // Disables tessellation on every loop; the switch keeps its state.
  void clearLoopTesselateMode();
  // Invalidates the vertex normal of every vertex of every loop around the
  // vertex (loop normals are left alone).
  void invalidateNormals(zv_Vertex* vertex);

  // ---- Undo and redo ----
  // A group is a run of commands ending with a marked one. undoHistory takes
  // back the current command and those before it up to (not including) the
  // previous marked command; redoHistory runs the commands after the current
  // one up to and including the next marked one (or the last). Both record
  // nothing and restore the recording flag. False when there is nothing to
  // undo or redo.
  //
  // Each command's inverse (or the command again) runs as a primitive with
  // the recorded ids. If one fails, the walk stops at once and returns false:
  // the store stays as the failed primitive left it (unchanged) and the
  // failed command keeps its place: still done after a failed undo, still
  // undone after a failed redo, so the history index always matches the
  // store.
  bool undoHistory();
  bool redoHistory();
  // Run the inverse of one recorded command, or the command again; false when
  // its primitive failed. Commands of other ids do nothing and give true.
  bool UndoCommand(const zv_Command& command);
  bool RedoCommand(const zv_Command& command);

  // ---- Store replacement (each also clears the history) ----

  // Attaches another store (may be null) and empties the draw lists, which
  // named the old store's elements.
  void SetDataBase(zv_DataBase* dataBase);
  // Empties the store and the draw lists.
  void clearDataBase();
  void allClear();

  // ---- Primitives ----
  // Ids of new elements: -1 for the next free one, else exactly that freed
  // id; an id that cannot be taken makes the primitive fail unchanged.
  //
  // The one-half flags (oneHalfFlag..., loopFlag...) are there for replay: a
  // record keeps only the flag, and the inverse edit hands the vertex or loop
  // the neighbouring half that its own rule names. Undo restores exactly when
  // the flags are off (as the public operations pass them) or set as the
  // records set them; otherwise it leaves a consistent solid whose one halves
  // may differ from before.

  zv_Vertex* MakeVertex(const zv_Vector& position, int vertexID = -1);
  bool DeleteVertex(zv_Vertex* vertex);
  bool MoveVertex(zv_Vertex* vertex, const zv_Vector& position);

  // Both vertices isolated: an edge whose halves form a ring of two; half 1
  // (the left half) starts at vertex 1 and becomes its one half, half 2 at
  // vertex 2 likewise.
  zv_Edge* MakeEdge1(zv_Vertex* vertex1, zv_Vertex* vertex2, int edgeID = -1, int halfID1 = -1,
                     int halfID2 = -1);
  // Vertex 1 connected, vertex 2 isolated; prev and next are consecutive
  // halves of a ring without loop, next starting at vertex 1. Half 1 runs from
  // vertex 1 after prev, half 2 back to next; half 2 becomes vertex 2's one
  // half. leftFlag false swaps the edge's halves (half 1 on the right);
  // oneHalfFlag makes half 1 vertex 1's one half.
  zv_Edge* MakeEdge2(zv_Vertex* vertex1, zv_Vertex* vertex2, zv_Half* prev, zv_Half* next,
                     bool leftFlag, bool oneHalfFlag, int edgeID = -1, int halfID1 = -1,
                     int halfID2 = -1);
  // Both vertices connected; prev1/next1 a corner at vertex 1, prev2/next2 one
  // at vertex 2, all without loop. Half 1 (left) runs prev1 -> half 1 ->
  // next2, half 2 (right) prev2 -> half 2 -> next1. The one-half flags make
  // half 1 (half 2) the one half of vertex 1 (vertex 2).
  zv_Edge* MakeEdge3(zv_Vertex* vertex1, zv_Vertex* vertex2, zv_Half* prev1, zv_Half* next1,
                     zv_Half* prev2, zv_Half* next2, bool oneHalfFlag1, bool oneHalfFlag2,
                     int edgeID = -1, int halfID1 = -1, int halfID2 = -1);
  // The inverses: an isolated wire edge; a wire edge given by its inner half
  // (the one whose next is its mate, running to the free end); a wire edge
  // between two connected vertices. Each refuses an edge of another shape.
  bool DeleteEdge1(zv_Edge* edge);
  bool DeleteEdge2(zv_Half* innerHalf);
  bool DeleteEdge3(zv_Edge* edge);

  // Assigns one loop to the whole ring through the half and makes the half its
  // one half. newFlag: a new loop (id loopID) on a ring whose halves have no
  // loop. Without newFlag the given loop (or a new one when null) takes the
  // ring, moving halves from other loops. Fails, changing nothing and erasing
  // any loop it created, when the ring is broken or would give the loop both
  // halves of one edge. Records nothing.
  zv_Loop* SetLoop(zv_Half* half, bool newFlag, zv_Loop* loop, int loopID = -1);
  zv_Loop* MakeLoop(zv_Half* half, int loopID = -1);
  bool DeleteLoop(zv_Loop* loop);

  // Splits the loop of half1 and half2 (see separateLoop). newLoopOneHalf and
  // oldLoopOneHalf (may be null: the new edge's left and right half then) must
  // lie on the new and the remaining ring. The flags make the new halves the
  // one halves of the vertex at the end of half1 and at the start of half2.
  zv_Edge* SeparateLoop(zv_Half* half1, zv_Half* half2, zv_Half* newLoopOneHalf,
                        zv_Half* oldLoopOneHalf, bool oneHalfFlag1, bool oneHalfFlag2,
                        int edgeID = -1, int halfID1 = -1, int halfID2 = -1, int loopID = -1);
  // Merges the edge's left loop into its right loop, removing the edge;
  // keptOneHalf (may be null) becomes the merged loop's one half. Refused when
  // the two loops share another edge.
  bool UniteLoop(zv_Edge* edge, zv_Half* keptOneHalf);

  // Puts a new vertex into the edge. sideFlag picks the half P that keeps the
  // edge (left when set, else right); the new edge takes over P's start. left
  // flag: the new half from P's old start is the new edge's left half. The
  // loop flags make the new halves their loops' one halves. position null:
  // the midpoint.
  zv_Vertex* SeparateEdge(zv_Edge* edge, bool sideFlag, bool leftFlag, bool loopFlag1,
                          bool loopFlag2, const zv_Vector* position, int vertexID = -1,
                          int edgeID = -1, int halfID1 = -1, int halfID2 = -1);
  // Removes a vertex of two edges, keeping the edge of its one half.
  // loopSizeRule (the public rule): both sides need a loop of at least four
  // halves. Undo runs it without the rule, so that it takes back any split.
  bool UniteEdge(zv_Vertex* vertex, bool loopSizeRule = true);
  bool ReverseAllLoops();

private:
  zv_Vertex* NewVertex(int id);
  zv_Half* NewHalf(int id);
  zv_Edge* NewEdge(int id);
  zv_Loop* NewLoop(int id);
  // Erases what a primitive took when a later creation failed, last first, so
  // that the free ids are back in their order.
  void GiveBack(zv_Vertex* vertex, zv_Edge* edge, zv_Half* half1, zv_Half* half2,
                zv_Loop* loop = nullptr);
  // A new edge with half 1 (from from1) as its left half and half 2 (from
  // from2) as its right one; false, with nothing taken, when an id cannot be.
  bool TakeEdge(int edgeID, int halfID1, int halfID2, zv_Vertex* from1, zv_Vertex* from2,
                zv_Edge** edge, zv_Half** half1, zv_Half** half2);
  // Where a wire edge hangs in at a vertex: two consecutive halves of a ring,
  // the second starting at the vertex.
  struct Corner {
    zv_Half* prev;
    zv_Half* next;
    zv_Vertex* at;
  };
  // The corner checks of MakeEdge2 and MakeEdge3, reported under func: every
  // half given (code 2), each corner a corner (code 3), no half with a loop
  // (code 4).
  bool CornersFit(const char* func, std::initializer_list<Corner> corners) const;
  // A live edge between two different vertices whose two live halves name
  // it: the only kind the edits erase, split or merge.
  bool IsWholeEdge(const zv_Edge* edge) const;
  // Two shapes that only the face-list builder makes, which no edit makes
  // from a store without them: a vertex where faces meet only at a point
  // (the walk around it misses some of its halves), and a loop on both
  // halves of an edge. Whether the store holds any of either is learnt by
  // one pass over it when an edit first asks (before it changes anything),
  // and kept until the next clearHistory; in a store without them the
  // answers below cost nothing.
  //
  // Whether halves start at the vertex beyond the walked ones that the walk
  // around it reaches from its one half (a pass over the halves, in a store
  // with such vertices).
  bool HasHalvesBeyondWalk(const zv_Vertex* vertex, int walked) const;
  // Whether the store may hold a loop on both halves of an edge.
  bool MayHoldLoopOnBothHalves() const;
  void LearnShapes() const;
  // Walks the ring from the half along next while next and prev agree, at
  // most once round the store; false for a broken ring.
  template <typename Visit>
  bool WalkRing(zv_Half* from, zv_Half* to, Visit visit) const;
  bool EraseEdgeHalves(zv_Edge* edge, zv_Half* half1, zv_Half* half2);
  void Record(int comID, std::initializer_list<int> ints, std::initializer_list<bool> bools = {},
              std::initializer_list<zv_Vector> vectors = {});

  zv_History m_history;
  bool m_historyMode = false;
  bool m_tesselateMode = false;
  struct Shapes {
    bool known = false;
    bool partialWalks = false;
    bool loopOnBothHalves = false;
  };
  mutable Shapes m_shapes;
};

#endif
