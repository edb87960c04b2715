// zv_Solid: the half-edge boundary-representation shape (object type 46). It
// owns its element store and its palette; the modelling layers below it
// query, draw, edit (with undo and redo) and build the store's elements.
//
// For drawers and writers: the elements are read through the element access
// of the chain (getNextVertex / getNextEdge / getNextLoop walk the live
// elements in id order; getVertexNum and the other counts; getVertex (id)),
// or through the draw lists (getVertexCache and the others, rebuilt with
// makeVertexCache and the others when is...CacheValid says so). The store
// itself is getDataBase(). A scene or reader holding the shape part converts
// back with zv_SolidBase::fromShape or a static_cast / dynamic_cast to
// zv_Solid* after checking the object type (46, or 7 for a zv_Line).
//
// Whoever rebuilds the store in place (a file reader) calls clearCache() and
// clearHistory() afterwards, so that no draw list or undo record names the
// old elements.
#ifndef ZV_SOLID_H
#define ZV_SOLID_H

#include <cstdio>
#include <string>

#include "base/zv_Palette.h"
#include "solid/zv_SolidBase.h"

class zv_Solid : public zv_SolidBase {
public:
  // Empty, with its own store and palette; recording and tessellation off.
  zv_Solid();
  // Detaches the store; the palette, then the store, then the layers go.
  ~zv_Solid() override;

  // Empties the store, the user attributes, the draw lists and the history;
  // with the flag also the palette (colour id -1).
  void allClear(bool materialFlag);
  using zv_SolidBase::allClear;  // the store and draw lists only
  // True when the solid has no vertex.
  bool isEmpty() const;
  // Makes the store a copy of the source's, every element id kept and every
  // link remapped by id. Every slot of this store starts fresh, so nothing of
  // what it held before (normals, tessellations, curves, widths, flags)
  // survives. Empties the draw lists and the history. Nothing for null or
  // this solid.
  void cloneShape(const zv_Solid* source);
  // The same live ids with pairwise equal elements; false for null.
  bool compareShape(const zv_Solid* other) const;
  // The store's full consistency check.
  bool checkDB() const;
  // Prints the palette (no indentation) under the tag.
  void printPalette(const std::string& tag) const;
  // One object of an MQO file, faces of the given material (all for a
  // negative id); the MQO writer (zv_SolidFile.cpp).
  bool readMQOFile(std::string fileName, std::string objectName, int materialID, bool solid,
                   bool textureMode, bool materialMode);
  bool writeMQOFile(std::string fileName);

  // The file operations (zv_SolidFile.cpp). Each read empties the draw lists
  // first; what a failed read leaves behind is the reader's business. A read
  // that runs out of memory (std::bad_alloc, caught here; the native data
  // file's reads and the MQO and .x forms too) leaves the solid as a refused
  // build does, its store, draw lists and history empty, records the
  // refusal kNoMemory and returns false with the report 114 "No Memory
  // Error. Memory ran out while reading "NAME"." in the reader's name (the
  // open-file form of the data file: "... while reading the open file.";
  // format/zv_ReadReport.h). A failed write leaves any older file of the
  // name as it was and no new one (format/zv_FileWriter.h says where a file
  // is written in place). What the readers' flags do in a solid: the solid
  // or merge flag of every reader reaches MakeMesh, where it makes faces
  // that meet at a vertex pair share one edge and closes the open boundary
  // into rings (a pair taken a third time, or twice the same way, is then
  // refused); without it each face keeps edges of its own.
  //   readSMFFile, readHRCFile: no flag; the mesh is built as with it.
  //   readVRMLFile (merge), readSTLFile (solid), readDXFFile (merge): the
  //     flag also makes equal positions, within 1e-12, one vertex first.
  //     readVRMLFile's material makes the material mode 2, a palette
  //     material per face, when the file gave any material, else 1;
  //     readSTLFile's double is not used.
  //   readRDSFile: solid also makes equal positions within one vertex
  //     group one vertex.
  //   readMQOFile, readD3DXFile: the flag only reaches MakeMesh; MQO's
  //     textureMode and materialMode act as in a face set
  //     (shape/zv_IndexFaceSet.h).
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
  // An SRF text mesh; a failed read leaves the solid empty.
  bool readSRFFile(std::string fileName);
  // One mesh of a DirectX text .x file (chosen by its own or an enclosing
  // frame's name, "" for the first; faces of one material, -1 for all). The
  // file's frames and animation are not used. A failure while parsing keeps
  // the old elements.
  bool readD3DXFile(std::string fileName, std::string meshName, int materialID, bool solid);
  bool readD3DXFile(std::string fileName, std::string meshName, bool solid);

  // The native data file: the whole store with its ids and free ids, form 0
  // text or 1 binary. Reading replaces the solid's elements and empties its
  // draw lists and history; a failed read leaves the solid empty. The size
  // flag says whether the file's vertex and edge records carry sizes and
  // widths (the writer always writes them). The open-file forms read or write
  // the data without the header, and leave the file open. The text form keeps
  // six significant digits of every position, size and width ("%g"), the
  // binary form every bit. A write fails, before its first byte and with a
  // report naming the element and the value, when a live vertex's position
  // or size or a live edge's width is not finite (format/zv_FileOutput.h);
  // what a write reports as written reads back. A file-name write that
  // fails leaves any older file of the name as it was and no new one; the
  // open-file form writes into the caller's stream as it goes.
  bool readDataFile(FILE* file, int mode, bool sizeFlag);
  bool readDataFile(std::string fileName, bool sizeFlag);
  bool writeDataFile(FILE* file, int mode) const;
  bool writeDataFile(std::string fileName, int mode) const;

private:
  // Runs one read of the file operations (zv_SolidFile.cpp); memory running
  // out leaves the solid as refuseForMemory does and is reported in the
  // reader's name (className, funcName) for the file, or for the source when
  // the file name is null.
  template <class Read>
  bool guardRead(const char* className, const char* funcName, const std::string* fileName,
                 const char* source, Read read);

  zv_DataBase m_store;
  zv_Palette m_palette;
};

#endif
