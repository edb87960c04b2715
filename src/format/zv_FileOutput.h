// zv_FileOutput: writes the native data file of a half-edge solid: every
// vertex, half, edge and loop slot of its element store (erased slots
// included, in slot order) with links by id, then the free ids of the four id
// allocators, so that the solid reads back with the same ids and hands out
// the same ids next. Two forms: 0 text ("%d" and "%g" numbers as printf
// writes them in the "C" locale, whatever the program's locale, so doubles
// keep six digits) and 1 binary (little-endian 32-bit ints and 64-bit
// doubles, full precision). It also writes a material palette in both forms.
//
// What is written reads back: a value the file cannot hold, one that is not
// finite, is never written. A live vertex's position or size, a live edge's
// width (the sizes and widths in size mode, which writes them) or a palette
// material's value that is not finite fails the write before its first byte
// (an older file of the name stays as it was, an open file gets nothing) and
// is reported ("zv_FileOutput", the operation called, 1, "Value Error." and
// what holds it: "Vertex 3: position y is nan.", "Edge 2: width is inf.",
// "Material 0: diffuse green is -inf.", materials counted from 0 in their
// palette, and "The material: ..." for PutMaterial's material, which is of
// no palette). An erased slot's values are never used again: one that is
// not finite is written as 0.
//
// Every operation with a form other than 0 or 1 fails (false) and writes
// nothing. A write that the file system refuses (a full disk, a file-size
// limit) makes the file-name operations return false with any older file of
// the name left as it was and no new one (they save through
// platform/zv_PlatformSaveFile.h, which says where a file is written in
// place); the open-file forms write into the caller's stream as they go and
// leave its error indicator to their caller. The store and palette are not
// owned.
#ifndef ZV_FILEOUTPUT_H
#define ZV_FILEOUTPUT_H

#include <cstdio>
#include <string>

#include "solid/zv_DataBase.h"
#include "base/zv_Palette.h"
#include "format/zv_ParserBase.h"

class zv_FileOutput : public zv_ParserBase {
public:
  zv_FileOutput();  // no store, no palette, size mode on
  ~zv_FileOutput() override;

  void SetDataBase(const zv_DataBase* store) { m_store = store; }
  void SetPalette(const zv_Palette* palette) { m_palette = palette; }
  // Whether vertex records carry a size and edge records a width.
  void SetSizeMode(bool mode) { m_sizeMode = mode; }
  bool GetSizeMode() const { return m_sizeMode; }

  // Header and data saved under the name ("w" or "wb"). False without a
  // store, or when the save fails (the older file then stays).
  bool WriteDataFile(const std::string& fileName, int form);
  // The data alone, without the header, into a file the caller opened.
  bool WriteDataFile(FILE* file, int form);

  // The two header lines, or the magic number and the version ints.
  bool PutHeader(int form, FILE* file);
  // Counts, the four record sections, the four allocators.
  bool PutData(int form, FILE* file);
  // One record; a live vertex or edge holding a value that is not finite is
  // refused, with nothing written.
  bool PutVertexData(int form, FILE* file, const zv_Vertex* vertex);
  bool PutHalfData(int form, FILE* file, const zv_Half* half);
  bool PutEdgeData(int form, FILE* file, const zv_Edge* edge);
  bool PutLoopData(int form, FILE* file, const zv_Loop* loop);
  // An allocator's name (text only), free-id count, table size and free ids
  // from the front of its free list to the back.
  bool PutIDAdmin(int form, FILE* file, const zv_IDAdmin& admin, const std::string& name);
  // The name and sizes alone.
  bool PutIDAdminSize(int form, FILE* file, const zv_IDAdmin& admin, const std::string& name);
  // n ids, one a line in text.
  bool PutIDList(int form, FILE* file, const int* ids, int n);

  // Header and palette saved under the name. False without a palette, or
  // when the save fails (the older file then stays).
  bool WritePaletteFile(const std::string& fileName, int form);
  // The palette alone into an open file.
  bool WritePalette(FILE* file, int form);
  // "mat", the colour id and count, a default material, then every material.
  bool PutPaletteData(int form, FILE* file);
  // One material record; refused, with nothing written, when a value is not
  // finite.
  bool PutMaterial(int form, FILE* file, const zv_Material& material);

private:
  // Whether every value the store (or palette) would write is finite; the
  // first that is not is reported as the operation's failure.
  bool CheckStore(const char* operation) const;
  bool CheckPalette(const char* operation) const;
  // The writes themselves, once the values have been checked.
  bool PutCheckedData(int form, FILE* file);
  bool PutCheckedVertex(int form, FILE* file, const zv_Vertex* vertex);
  bool PutCheckedEdge(int form, FILE* file, const zv_Edge* edge);
  bool PutCheckedPalette(int form, FILE* file);
  bool PutCheckedMaterial(int form, FILE* file, const zv_Material& material);
  bool PutInts(FILE* file, const int* values, int count);
  bool PutDoubles(FILE* file, const double* values, int count);
  bool PutFloats(FILE* file, const float* values, int count);
  // Saves header and body under the name; false, with any older file kept,
  // when opening, writing or closing fails.
  template <class Body>
  bool WriteNewFile(const std::string& fileName, int form, Body body);

  const zv_DataBase* m_store;   // not owned
  const zv_Palette* m_palette;  // not owned
  bool m_sizeMode;
};

#endif
