// zv_SolidBase: joins the solid's modelling layers with the data-sink
// interface, so that model-file readers can fill a solid and a face set can
// hand itself to one. The modelling chain is the first base, zv_ParserData
// (and with it the shape identity: attributes, object type, palette, material
// mode) the second. Convert between the two with the casts below, never by
// reinterpreting a pointer: the bases live at different addresses.
//
// The file operations stay pure here; zv_Solid implements them.
#ifndef ZV_SOLIDBASE_H
#define ZV_SOLIDBASE_H

#include <vector>

#include "solid/zv_Modify.h"
#include "shape/zv_ParserData.h"

class zv_SolidBase : public zv_Modify, public zv_ParserData {
public:
  // No element store yet; the shape part has type ZV_OBJ_SHAPE.
  zv_SolidBase();
  ~zv_SolidBase() override;

  // The solid behind a data sink or shape; null when it is none.
  static zv_SolidBase* fromShape(zv_Shape* shape) { return dynamic_cast<zv_SolidBase*>(shape); }
  static const zv_SolidBase* fromShape(const zv_Shape* shape) {
    return dynamic_cast<const zv_SolidBase*>(shape);
  }
  zv_ParserData* getParserData() { return this; }
  const zv_ParserData* getParserData() const { return this; }

  // One vertex per position and one loop per face (loop k + 1 for face k),
  // through zv_IFSetHandle; the draw lists are rebuilt and the history is
  // cleared. With material ids and a palette that is not empty, loop i + 1
  // takes materialIDs[i]. The face ids name store vertex ids, which are the
  // new vertices 1..n only in an empty store (readers call Init first).
  // False without a store; false with the store left empty when the builder
  // refuses the mesh (it reports why). getMeshRefusal names the face the
  // build stopped at: one without corners, one naming no vertex, or one that
  // does not join the faces before it into a surface; a face that joins a
  // corner to itself (a face of one corner, or one naming a vertex twice in
  // a row, such as a face whose corners are all one vertex) is to blame on
  // its own (refusal value 1). When the surface fails only once all faces
  // are in, it names the face that joins a corner to itself at the vertex
  // where the boundary could not be closed (value 1), and no face when there
  // is none. Missing lists or store give kNoMesh. Memory running out leaves
  // the store, draw lists and history empty with the refusal kNoMemory and
  // lets std::bad_alloc through.
  bool MakeMesh(const std::vector<zv_Vector>* vertices,
                const std::vector<std::vector<int>>* faces, const std::vector<int>* materialIDs,
                bool solid) override;
  // Empties the store, the draw lists and the history. True.
  bool Init() override;

  // Adds 1 - base to every id of the face lists, in place, then MakeMesh with
  // the solid flag. False for null lists (the refusal kNoMesh), and when
  // memory runs out, which is caught (MakeMesh leaves the solid empty with
  // the refusal kNoMemory).
  bool makeIFSet(std::vector<std::vector<int>>* faces, std::vector<zv_Vector>* vertices,
                 int base);
  // faceCount faces of corners ids each (id - base + 1 names the vertex), and
  // vertexCount positions; MakeMesh with the solid flag, getMeshRefusal
  // saying why a refused mesh was refused. Nothing for null arrays or counts
  // below 0 (corners below 1), but the refusal kNoMesh. Memory running out
  // is caught and leaves what MakeMesh leaves then.
  void makeIFSet(int faceCount, int corners, const int* ids, int vertexCount,
                 const zv_Vector* positions, int base);

protected:
  // What a build or read that runs out of memory leaves: the store, the
  // draw lists and the history emptied, as a refused build leaves them, and
  // the refusal kNoMemory. Allocates nothing.
  void refuseForMemory();

private:
  // putSolid hands its mesh over and, when memory runs out before the build
  // has it, leaves the solid as the build would.
  friend class zv_IndexFaceSet;

  // MakeMesh around build(builder), which makes the topology from faceCount
  // faces and vertexCount vertices; a refusal is recorded for
  // getMeshRefusal, faceAt(f) giving face f's ids as the build took them.
  template <typename Build, typename FaceAt>
  bool buildMesh(Build build, const std::vector<int>* materialIDs, size_t faceCount,
                 long long vertexCount, FaceAt faceAt);
};

#endif
