// zv_Modify: the solid's shape building. Point sets, line sets, polygons and
// polylines, vertex moves by index and edge contraction are made of the
// public Euler-like operations, so they keep the draw lists in step and are
// recorded for undo while recording is on. The primitive solids (block,
// circle, sphere, prism, cone) are built from face lists by zv_IFSetHandle,
// which records nothing; their resizers move vertices through moveVertex.
//
// Clearing the solid (every maker that starts from scratch) empties the store,
// the draw lists and the history. Without a store every operation does
// nothing and returns false or null.
//
// Numbering: in an emptied store vertices get the ids 1, 2, 3 ... in creation
// order, so line k (from 0) of a line set built by makeLines or pushLine lies
// on the vertices 2k + 1 and 2k + 2, and a primitive's vertex k (0-based, as
// in the face set's tables) is the solid's vertex k + 1; loops follow the
// face order. Index arguments with a base name the vertex id index - base + 1.
#ifndef ZV_MODIFY_H
#define ZV_MODIFY_H

#include <vector>

#include "solid/zv_Operation.h"

class zv_Modify : public zv_Operation {
public:
  explicit zv_Modify(zv_DataBase* dataBase = nullptr);
  ~zv_Modify() override;

  // ---- Points and lines ----

  // Clears the solid, then one isolated vertex per position. Nothing for a
  // null array with a positive count, a negative count or a null vector.
  void makePoint(int count, const zv_Vector* positions);
  void makePoint(const std::vector<zv_Vector>* positions);
  zv_Vertex* pushPoint(const zv_Vector& position);

  // Clears the solid, then one line (two new vertices and a wire edge from
  // the first to the second) per pair, or per consecutive pair of the vector
  // (a last odd position is ignored). Nothing for null input.
  void makeLines(int count, const zv_Vector (*pairs)[2]);
  void makeLines(const std::vector<zv_Vector>* positions);
  // Appends one line; its edge's left half runs from start to end.
  zv_Edge* pushLine(const zv_Vector& start, const zv_Vector& end);
  // Moves both ends of line k; false (nothing moved) when either is missing.
  bool changeLine(int line, const zv_Vector& start, const zv_Vector& end);
  // Moves end e (0 or 1) of line k, or of the first line; false for another
  // end index or a missing vertex.
  bool setLinePos(int line, int end, const zv_Vector& position);
  bool setLinePos(int end, const zv_Vector& position);

  // Moves the vertex with id index - base + 1; false when it does not exist
  // (or for a null array).
  bool moveVertexPos(int index, const zv_Vector& position, int base = 0);
  bool moveVertexPos(int index, double x, double y, double z, int base = 0);
  bool moveVertexPos(int index, const double* xyz, int base = 0);

  // ---- Polygons ----

  // One vertex per position and a chain of wire edges through them; unless
  // open, a closing edge and a loop on the ring that runs through the
  // positions in order (counter-clockwise positions face the viewer). With
  // clear the solid is cleared first. Returns the loop; null for an open
  // polyline, for fewer than 3 positions (nothing changed) and on failure
  // (reported, and the solid is left empty).
  zv_Loop* makePolygon(const std::vector<zv_Vector>* positions, bool open, bool clear);
  zv_Loop* makePolygon(const std::vector<zv_Vector>* positions, bool open);
  zv_Loop* makePolygon(int count, const zv_Vector* positions, bool open, bool clear);
  zv_Loop* makePolygon(int count, const zv_Vector* positions, bool open);
  // Grows the polygon or polyline by one vertex: the first vertex, then a
  // line, then (open) one more edge from the polyline's free end with the
  // highest vertex id, or (closed) the whole polygon rebuilt through all
  // vertices in id order and the new position. An open polyline whose last
  // vertex is not a free end of wire edges is left as it is.
  void pushPolygonVertex(const zv_Vector& position, bool open);

  // ---- Edge contraction ----

  // Whether the edge may be contracted: on each side that has a loop, the
  // loop has more than two halves and the faces beyond its two other edges
  // at its far corner do not meet in one edge there; both ends have more
  // than two edges.
  bool checkContract(const zv_Edge* edge) const;
  // ContractEdge at the edge's midpoint.
  bool contractEdge(zv_Edge* edge, bool flag);
  // Contracts an edge between two loops into one vertex at the position:
  // the edge and its two loops go, the vertex of the left half (flag true;
  // else that of the right half) is removed and its other neighbours are
  // joined to the surviving vertex, which moves to the position. False
  // without changes when the edge is not contractible; a failure after the
  // first edit (reported as "Illegal Loop Error." or by the edit) leaves the
  // edits made so far, each undoable while recording is on. So does a vertex
  // to be removed that the edits refuse to take apart (an edge from it to
  // itself, faces that meet only there, a loop on both halves of an edge):
  // it stays, with every link live.
  bool ContractEdge(zv_Edge* edge, const zv_Vector& position, bool flag);

  // ---- Primitive solids ----
  // Each maker clears the solid and builds a closed (the circle: open)
  // surface with shared edges, then rebuilds the draw lists. A divide below 1
  // builds nothing.

  // Full side lengths; 8 vertices, 6 quads.
  void makeBlock(double x, double y, double z);
  // 4d + 1 vertices (the centre first), 4d triangles, normal +z.
  void makeCircle(int divide, double radius);
  // 4d (2d - 1) + 2 vertices (north pole first, south pole last); the 4d
  // north-cap triangles, the 4d south-cap triangles, then the bands as quads.
  void makeSphere(int divide, double radius);
  // Bottom cap at z = 0, top cap at z = -height.
  void makePrism(int divide, double topRadius, double bottomRadius, double height);
  // Base at z = 0, apex (vertex 2) at (0, 0, -height).
  void makeCone(int divide, double radius, double height);

  // Rebuild with a new divide and the size read back from the vertices;
  // nothing when the vertices needed for that are missing.
  void setCircleDivide(int divide);  // nothing when it already has 4d loops
  void setSphereDivide(int divide);
  void setPrismDivide(int divide);  // nothing below 6 vertices
  void setConeDivide(int divide);   // nothing below 5 vertices

  // Resizers: each vertex moves through moveVertex. The block ones act only
  // on a solid of 8 vertices and 6 loops; an axis is 0 (x), 1 (y) or 2 (z).
  // A size or radius read back from a zero coordinate does nothing.
  void setBlockSize(double x, double y, double z);
  void setBlockSize(double length, int axis);
  void setBlockScale(double scale, int axis);
  void setBlockScale(double x, double y, double z);
  void setBlockScale(double scale);
  void setCircleRadius(double radius);
  void setCircleScale(double scale);
  void setSphereRadius(double radius);
  void setSphereScale(double scale);
  void setPrismTopRadius(double radius);
  void setPrismBottomRadius(double radius);
  void setPrismHeight(double height);
  void setConeRadius(double radius);
  bool setConeHeight(double height);  // moves the apex; the move's result

protected:
  // Clears the solid and builds the face lists with the solid flag, then
  // rebuilds the draw lists.
  void BuildPrimitive(const std::vector<zv_Vector>& vertices,
                      const std::vector<std::vector<int>>& faces);

private:
  // Removes the vertex with its loops and edges and puts one loop on the
  // ring around the hole; null when a step fails.
  zv_Loop* CutOutVertex(zv_Vertex* vertex);
  // A reported polygon failure: the solid is cleared.
  zv_Loop* FailPolygon(int code, const char* message);
  // Multiplies every vertex componentwise.
  void ScaleVertices(const zv_Vector& factors);
  // Vertices first..first+count-1 on a circle of the radius at height z.
  void PlaceRim(int first, int count, double radius, double z);
  bool isBlock() const;
};

#endif
