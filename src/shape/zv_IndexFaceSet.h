// zv_IndexFaceSet: the light-weight mesh. Every face has three vertex indices
// (triangles) or every face has four (quads). Face and vertex normals are
// brought up to date lazily, only around the vertices that moved; an edge
// list serves line drawing; per-face material ids are optional. A face set
// can be a clone of another: it copies the source's arrays and shares the
// source's animation.
//
// Arrays read in place (drawers hand them to OpenGL unchanged):
//   getPositions()      zv_FVector per vertex            (glVertexPointer)
//   getVertexNormals()  zv_FVector per vertex, empty until computed
//                                                        (glNormalPointer)
//   getFaceNormals()    zv_FVector per face, empty until computed
//   getFaceIndices()    uint32 0-based vertex indices, 3 or 4 per face, face
//                       f at [n*f, n*f + n)              (glDrawElements)
//   getEdgeList()       uint32 pairs (smaller, larger), every undirected edge
//                       once, smaller end ascending      (GL_LINES)
// zv_FVector is three packed floats. Bring the normals up to date first:
// updateFaceNormals() for flat drawing, updateVertexNormals() for smooth;
// both are cheap when nothing moved.
//
// Index arguments named with a "base" work on index - base, so callers can
// count from 0 or from 1.
#ifndef ZV_INDEXFACESET_H
#define ZV_INDEXFACESET_H

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "base/zv_Palette.h"
#include "shape/zv_ParserData.h"
#include "math/zv_Vector.h"

static_assert(sizeof(zv_FVector) == 3 * sizeof(float), "vertex arrays need packed floats");

// The skin animation a face set may carry (null until a .x read or a BVH
// binding gives it one); a set that is not a clone owns it, a clone shares
// its source's.
class zv_BVHMotion;
class zv_D3DXAnimation;
class zv_SolidBase;

// Face types of a face set.
enum zv_FaceType {
  ZV_FACE_NONE = 0,      // nothing built yet
  ZV_FACE_TRIANGLE = 1,  // three indices per face
  ZV_FACE_QUAD = 2,      // four indices per face
};

class zv_IndexFaceSet : public zv_ParserData {
public:
  // Empty: counts -1, face type 0, normals dirty, no clone links.
  zv_IndexFaceSet();
  // A clone leaves its source's list; then this set and all its clones are
  // detached (clearCloneLink).
  ~zv_IndexFaceSet() override;
  // Clone links and the palette reference point into the object: use
  // cloneShape instead of copying.
  zv_IndexFaceSet(const zv_IndexFaceSet&) = delete;
  zv_IndexFaceSet& operator=(const zv_IndexFaceSet&) = delete;

  // --- Data sink -----------------------------------------------------------
  // False for null vertices or faces, for faces that are not all triangles or
  // all quads, for fewer than 3 vertices, for a position that rounds beyond
  // the float range the set keeps (or not a number) and for a face id outside
  // 1..vertex count: the set is then unchanged. getMeshRefusal names the
  // fault: the first face's corner count, else the vertex count, else the
  // first position out of range, else the first face whose corner count
  // differs from the first face's or that names no vertex. An empty face
  // list is true and changes nothing. Otherwise rebuilds every array, the
  // edge list and all normals; the material ids are taken only when there
  // is one per face. MakeMesh ignores the solid flag; several readers act on
  // it before they call MakeMesh (see the file operations below). When
  // memory runs out the set keeps its old mesh, records kNoMemory and lets
  // std::bad_alloc through.
  bool MakeMesh(const std::vector<zv_Vector>* vertices,
                const std::vector<std::vector<int>>* faces, const std::vector<int>* materialIDs,
                bool solid) override;
  // Nothing to prepare: MakeMesh replaces the arrays itself. True.
  bool Init() override;

  // The file operations (format/zv_IndexFaceSetFile.cpp): each runs the
  // reader or writer of its format once. A failed read leaves the set as the
  // reader left it; a failed write leaves any older file of the name as it
  // was and no new one (format/zv_FileWriter.h says where a file is
  // written in place). A read that runs out of memory (std::bad_alloc,
  // caught here) keeps the old mesh, records the refusal kNoMemory and
  // returns false with the report 114 "No Memory Error. Memory ran out
  // while reading "NAME"." in the reader's name (readMQOData: "... while
  // reading the text."; format/zv_ReadReport.h); the palette may then hold
  // the file's materials, as after a refused mesh. What the readers' flags
  // do in a face set:
  //   readSMFFile, readHRCFile: no flag; every vertex of the file is kept.
  //   readVRMLFile: merge (the reader's solid flag) makes equal points,
  //     within 1e-12, one vertex across all Shapes; material makes the
  //     material mode 2, a palette material per face, when the file gave
  //     any material, else 1 (the palette is the file's either way).
  //   readSTLFile: solid makes equal corners, within 1e-12, one vertex, so
  //     that facets share their corners; false gives each facet three
  //     vertices of its own. The double is not used.
  //   readRDSFile: solid makes equal positions within one vertex group one
  //     vertex.
  //   readDXFFile: merge (the reader's solid flag) makes equal corners,
  //     within 1e-12, one vertex.
  //   readMQOFile, readMQOData: solid changes nothing in a face set (it only
  //     reaches MakeMesh). textureMode copies a vertex whose corners carry
  //     different texture coordinates once per further coordinate;
  //     materialMode makes the material mode 2, a palette material per face,
  //     when the file has materials, else 1.
  //   readD3DXFile: solid changes nothing in a face set.
  bool readSMFFile(std::string fileName) override;
  bool readVRMLFile(std::string fileName, bool material, bool merge) override;
  bool readSTLFile(std::string fileName, bool solid, double unused) override;
  bool readHRCFile(std::string fileName) override;
  bool readRDSFile(std::string fileName, bool solid) override;
  bool readDXFFile(std::string fileName, bool merge) override;
  bool readMQOFile(std::string fileName, std::string objectName, bool solid, bool textureMode,
                   bool materialMode) override;
  bool writeVRMLFile(std::string fileName, const std::vector<double>* keyTimes,
                     const std::vector<zv_Vector>* keyPositions, const zv_Material* material,
                     bool triangle) override;
  bool writeVRMLFile(std::string fileName, const zv_Material* material, bool triangle) override;
  bool writeSTLFile(std::string fileName) override;
  bool writeDXFFile(std::string fileName, bool triangle) override;
  // One object of an MQO file or of MQO text in memory; a negative material
  // id reads the faces of every material, another id only that material's.
  bool readMQOFile(std::string fileName, std::string objectName, int materialID, bool solid,
                   bool textureMode, bool materialMode);
  bool readMQOData(const char* text, std::string objectName, int materialID, bool solid,
                   bool textureMode, bool materialMode);
  bool readMQOData(const char* text, std::string objectName, bool solid, bool textureMode,
                   bool materialMode);
  bool writeMQOFile(std::string fileName);

  // One mesh of a DirectX text .x file: the first Mesh block the mesh name
  // names (itself or through an enclosing frame; any for ""), the faces of
  // one material (all for -1) as triangles. The set's own animation takes the
  // file's frames and skin (a clone is detached from its source first); when
  // the file holds an animation set, a successful read ends in the static
  // pose. A failure before the mesh is built keeps the old mesh; memory
  // running out at any step keeps the old mesh, rest pose and animation.
  bool readD3DXFile(std::string fileName, std::string meshName, int materialID, bool solid);
  bool readD3DXFile(std::string fileName, std::string meshName, bool solid);

  // --- Skin animation ------------------------------------------------------
  // The set's animation; a set without one gets a new, empty one first (a
  // clone without one is detached from its source before).
  zv_D3DXAnimation* getAnimation();
  // The set's own animation: a clone is detached from its source first (the
  // source and its animation stay untouched), then a set without animation
  // gets a new, empty one.
  zv_D3DXAnimation* getOwnAnimation();
  // Poses the animation at t and moves every vertex to its skinned position
  // from the rest pose (taken from the positions at the first call after the
  // vertex count changed). Nothing without animation.
  void setAnimationTime(double t);
  // Drives the animation's frames by the motion; keys are then in
  // milliseconds. A set without animation gets one; a clone gets a copy of
  // its source's (frames and skin included) and stops being a clone.
  void setBVHMotion(zv_BVHMotion* motion);

  // --- Building from arrays ------------------------------------------------
  // False (nothing changed) unless faceCount >= 1, corners is 3 or 4 and
  // vertexCount >= 3. Otherwise empties every array but the rest positions,
  // sizes positions (zeroed) and face indices (all 0), sets the counts and
  // the face type, and gives every face material id -1, not in use.
  bool allocate(int faceCount, int corners, int vertexCount);
  // allocate, then the positions, every index minus base, the edge list.
  // Normals follow at the first update. Nothing happens for null arrays or
  // when an index minus base falls outside 0..vertexCount - 1.
  void makeIFSet(int faceCount, int corners, const int* indices, int vertexCount,
                 const zv_Vector* positions, int base);

  // --- Primitives (outward faces, centred on the origin) -------------------
  // Full side lengths; 8 vertices and 6 quads; normals follow lazily.
  void makeBlock(double x, double y, double z);
  // A divide below 1 builds nothing (the set stays as it was).
  void makeCircle(int divide, double radius);
  void makeSphere(int divide, double radius);
  // Bottom cap at z = 0, top cap at z = -height.
  void makePrism(int divide, double topRadius, double bottomRadius, double height);
  // Base at z = 0, apex at (0, 0, -height).
  void makeCone(int divide, double radius, double height);

  // Rebuild with a new divide and the size read back from the vertices.
  // Nothing happens when the set has too few vertices to read it back.
  void setCircleDivide(int divide);
  void setSphereDivide(int divide);
  void setPrismDivide(int divide);  // nothing below 8 vertices (divide 3)
  void setConeDivide(int divide);

  // Resizers move the existing vertices (moveVertexPos), keeping the vertex
  // numbering. The block ones act only on a set of 8 vertices and 6 faces;
  // an axis is 0 (x), 1 (y) or 2 (z), anything else does nothing.
  void setBlockSize(double x, double y, double z);
  void setBlockSize(double length, int axis);
  void setBlockScale(double scale, int axis);
  void setBlockScale(double x, double y, double z);
  void setBlockScale(double scale);
  // The radius setters do nothing when the reference coordinate (x of
  // vertex 1, y of vertex 0) is zero.
  void setCircleRadius(double radius);
  void setCircleScale(double scale);
  void setSphereRadius(double radius);
  void setSphereScale(double scale);
  void setPrismTopRadius(double radius);
  void setPrismBottomRadius(double radius);
  void setPrismHeight(double height);
  void setConeRadius(double radius);
  bool setConeHeight(double height);  // moves the apex; the move's result

  // --- Accessors -----------------------------------------------------------
  int getPosSize() const { return m_vertexCount < 0 ? 0 : m_vertexCount; }
  int getFaceSize() const { return m_faceCount < 0 ? 0 : m_faceCount; }
  int getFaceType() const { return m_faceType; }
  // 3 or 4, or 0 without faces.
  int getCornerCount() const;
  // (0,0,0) outside 0..vertex count - 1.
  zv_Vector getPosVec(int index) const;
  // The vertex index at a corner; -1 for a bad face or corner or no faces.
  int getFaceData(int face, int corner) const;
  // The face's vertex indices; empty for a bad face or no faces.
  std::vector<int> getFaceData(int face) const;

  // Normals as stored: (0,0,0) and false outside the arrays, so before the
  // first update. Neither brings the normals up to date.
  zv_Vector getFaceNormal(int face, int base = 0) const;
  bool setFaceNormal(int face, const zv_Vector& normal, int base = 0);
  zv_Vector getVertexNormal(int vertex, int base = 0) const;
  bool setVertexNormal(int vertex, const zv_Vector& normal, int base = 0);

  // -1 and false outside the faces; setting one puts the ids in use.
  int getFaceMaterialID(int face) const;
  bool setFaceMaterialID(int face, int id);
  // Whether the drawers apply the per-face material ids.
  bool isFaceMaterialIDUsed() const { return m_materialIDsUsed; }

  const std::vector<zv_FVector>& getPositions() const { return m_positions; }
  const std::vector<zv_FVector>& getRestPositions() const { return m_restPositions; }
  // The next setAnimationTime takes the rest pose anew from the positions;
  // for readers that have just built a mesh the animation deforms.
  void clearRestPositions() { m_restPositions.clear(); }
  const std::vector<zv_FVector>& getVertexNormals() const { return m_vertexNormals; }
  const std::vector<zv_FVector>& getFaceNormals() const { return m_faceNormals; }
  const std::vector<std::uint32_t>& getFaceIndices() const { return m_faceIndices; }
  const std::vector<std::uint32_t>& getEdgeList() const { return m_edgeList; }
  const std::vector<int>& getFaceMaterialIDs() const { return m_materialIDs; }

  // --- Vertex moves and normals --------------------------------------------
  // False outside 0..vertex count - 1. Stores the position, marks the
  // normals dirty and records the vertex for the next update (once).
  bool moveVertexPos(int vertex, const zv_Vector& position, int base = 0);
  bool moveVertexPos(int vertex, double x, double y, double z, int base = 0);
  bool moveVertexPos(int vertex, const double* xyz, int base = 0);  // false for null

  // True from a vertex move (and construction) until the next update.
  bool isNormalsDirty() const { return m_normalsDirty; }
  // The vertices moved since the last face-normal update, in first-move order.
  const std::vector<int>& getMovedVertices() const { return m_movedVertices; }

  // The first call computes every face normal; later calls recompute only
  // the faces around the vertices moved since, each face once.
  void updateFaceNormals();
  // The first call computes every vertex normal (and the face normals they
  // need); later calls bring the face normals up to date and recompute the
  // vertices of every refreshed face. A vertex normal is the normalised,
  // unweighted sum of the normals of its faces, a face counted once per
  // corner at the vertex.
  void updateVertexNormals();
  // updateFaceNormals while no face normal exists, else updateVertexNormals.
  void updateNormals();
  // Marks every face as recomputable in the next pass (the state outside an
  // update).
  void resetFacePending();
  // Forgets every vertex marked for recomputation by a face refresh.
  void clearVertexFlags();

  // (p1 - p0) x (p2 - p1) normalised; zero for a degenerate triangle or an
  // index outside the vertices.
  zv_Vector calcFaceNormal(int i0, int i1, int i2) const;
  // For count >= 4 corners: the sum of the turns at every corner, turns
  // against the majority flipped, normalised. Zero for fewer corners, null
  // indices or an index outside the vertices.
  zv_Vector calcPolyNormal(int count, const int* indices) const;

  // --- Clones --------------------------------------------------------------
  // Copies the source's palette, arrays, flags and counts, takes its
  // animation pointer (shared) and enters this set in the source's clone
  // list. A set that already was a clone leaves its former source's list
  // first; cloning the same source again leaves a single entry. Cloning a
  // set that is itself a clone of this one detaches it first, so the links
  // never form a cycle. The clones of this set follow its new animation.
  // Nothing happens for null or this set.
  void cloneShape(zv_IndexFaceSet* source);
  // Detaches the set from its clone source (leaving the source's list) and,
  // recursively, every set in its clone list: not a clone, no clone source,
  // empty clone list. Every shared animation pointer becomes null; an
  // animation the set owns stays with it. Null does nothing.
  static void clearCloneLink(zv_IndexFaceSet* set);
  bool isClone() const { return m_isClone; }
  zv_IndexFaceSet* getCloneSource() const { return m_cloneSource; }
  const std::list<zv_IndexFaceSet*>& getClones() const { return m_clones; }

  // Hands this mesh to the solid (its makeIFSet with the 0-based indices and
  // base 0): one vertex per position, one loop per face in face order, edges
  // shared between faces; a solid that refuses the mesh is left empty, and
  // its getMeshRefusal says why (kNoMemory when memory ran out, which is
  // caught). Nothing for a null solid or a set without faces.
  void putSolid(zv_SolidBase* solid) const;

  // Every position as a plain report line "tag[i] = (x, y, z)".
  void printPos(const std::string& tag) const;

private:
  // Every array and count of the mesh (not the rest positions): what a
  // rebuild replaces whole. A set exchanges them with one of these without
  // allocating, so a rebuild that runs out of memory can give the old mesh
  // back. A fresh one holds the empty set of the constructor.
  struct MeshArrays {
    std::vector<zv_FVector> positions;
    std::vector<zv_FVector> vertexNormals;
    std::vector<zv_FVector> faceNormals;
    std::vector<std::uint32_t> faceIndices;
    std::vector<std::uint32_t> edgeList;
    std::vector<std::vector<int>> vertexFaces;
    std::vector<unsigned char> vertexFlags;
    std::vector<int> flaggedVertices;
    std::vector<unsigned char> facePending;
    std::vector<int> movedVertices;
    std::vector<unsigned char> movedFlags;
    std::vector<int> materialIDs;
    bool normalsDirty = true;
    bool materialIDsUsed = false;
    int vertexCount = -1;
    int faceCount = -1;
    int faceType = ZV_FACE_NONE;
  };
  void swapMesh(MeshArrays* other);
  // MakeMesh for lists that are there.
  bool buildMesh(const std::vector<zv_Vector>* vertices,
                 const std::vector<std::vector<int>>* faces, const std::vector<int>* materialIDs);
  // Runs one read of the file operations (format/zv_IndexFaceSetFile.cpp);
  // memory running out records kNoMemory and is reported in the reader's
  // name (className, funcName) for the file, or for the source when the
  // file name is null.
  template <class Read>
  bool guardRead(const char* className, const char* funcName, const std::string* fileName,
                 const char* source, Read read);

  int corners() const { return m_faceType == ZV_FACE_QUAD ? 4 : 3; }
  // The sizes allocate accepts.
  static bool isValidSize(int faceCount, int corners, int vertexCount);
  // Index minus base when it lies in [0, count), else -1.
  static int rebase(int index, int base, int count);
  // The state allocate leaves, with every array empty.
  void clearArrays(int faceCount, int corners, int vertexCount);
  // clearArrays, then takes the positions and the indices (0-based, all
  // checked) for its own, handing the old arrays back in the vectors, sets
  // the material ids (every one -1 for null, else these, in use), and builds
  // the edge list.
  void takeArrays(int faceCount, int corners, std::vector<zv_FVector>* positions,
                  std::vector<std::uint32_t>* indices, const std::vector<int>* materialIDs);
  // Whether face index i is i for every corner: each corner its own vertex.
  bool cornersInOrder() const;
  void buildEdgeList();
  void buildVertexFaces();
  void recordMove(int vertex);
  void clearMoved();
  zv_Vector faceNormal(int face) const;
  // Recomputes a face pending in this pass and marks its corners.
  void refreshFace(int face, std::vector<int>* refreshed);
  void flagVertex(int vertex);
  zv_Vector sumFaceNormals(int vertex) const;
  // Rebuilds a primitive from its vertex and face tables.
  void makePrimitive(const std::vector<zv_Vector>& vertices,
                     const std::vector<std::vector<int>>& faces);
  bool isBlock() const { return m_vertexCount == 8 && m_faceCount == 6; }
  // Every corner from the unit block scaled by size, through moveVertexPos.
  void placeBlock(const zv_Vector& size);
  // Rim vertex first..first+count-1 at radius r on angles 2 k pi / count.
  void placeRim(int first, int count, double radius, double z);
  // Deletes the animation this set owns (format/zv_IndexFaceSetAnimation.cpp).
  void releaseAnimation();
  // Points this set's clones, and theirs, at this set's animation.
  void shareAnimation();
  // Leaves the source's list; the shared animation is dropped here and in
  // every clone below.
  void detachFromSource();

  zv_Palette m_palette;
  std::vector<zv_FVector> m_positions;
  std::vector<zv_FVector> m_restPositions;
  std::vector<zv_FVector> m_vertexNormals;
  std::vector<zv_FVector> m_faceNormals;
  std::vector<std::uint32_t> m_faceIndices;
  std::vector<std::uint32_t> m_edgeList;
  std::vector<std::vector<int>> m_vertexFaces;
  bool m_normalsDirty = true;
  // 1: the vertex normal must be recomputed; m_flaggedVertices lists those
  // vertices so that an update never scans all of them.
  std::vector<unsigned char> m_vertexFlags;
  std::vector<int> m_flaggedVertices;
  // 1: the face may still be recomputed in the current pass (all 1 outside).
  std::vector<unsigned char> m_facePending;
  // m_movedFlags[v] is 1 exactly when v is in m_movedVertices.
  std::vector<int> m_movedVertices;
  std::vector<unsigned char> m_movedFlags;
  std::vector<int> m_materialIDs;
  bool m_materialIDsUsed = false;
  zv_D3DXAnimation* m_animation = nullptr;
  int m_vertexCount = -1;
  int m_faceCount = -1;
  int m_faceType = ZV_FACE_NONE;
  bool m_isClone = false;
  std::list<zv_IndexFaceSet*> m_clones;
  zv_IndexFaceSet* m_cloneSource = nullptr;
};

#endif
