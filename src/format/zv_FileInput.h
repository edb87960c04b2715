// zv_FileInput: reads the native data file that zv_FileOutput writes, in
// either form, into a half-edge element store, and a material palette in
// the same forms.
//
// Reading empties the store first. The records and free ids are read and
// checked in full before the store is sized by the file's counts, so a count
// that the file does not back with records never sizes an allocation. After
// the free ids are restored the topology is checked (halves' next and
// previous agree and close into rings, every half belongs to the edge and
// loop that name it, every one-half link names a half of that element); any
// failure leaves the store empty, with every id allocator starting again at
// 1, and returns false. Every number of the text form that is read must be
// a whole word that reads as one, and a real number a finite decimal one (no
// infinity, NaN or hexadecimal form), with a point whatever the program's
// locale; the in-use table's size after each free count must be a whole
// number, though it is not used. A size or width may be absent (it is then
// -1). A real number of the binary form must be finite too: a coordinate,
// size or width that is not fails its record, a palette value that is not
// fails with 106.
//
// Tag and record failures are reported by GetElem ("zv_FileInput",
// "GetElem", 1-8, "vTag Error", "VertexData Error", "hTag Error",
// "HalfData Error", "eTag Error", "EdgeData Error", "lTag Error",
// "LoopData Error"). ReadDataFile reports every other failure
// ("zv_FileInput", "ReadDataFile", code, message) with the codes of
// format/zv_ReadReport.h, the message naming the line in the text form:
//   101 no store;  102 the file cannot be opened (its name said; or the
//   open file is null);  103 the file
//   is empty;  104 it is neither form and not text;  105 it is neither form
//   (or the form given is unknown);
//   106 a version, count, free-id count, table size or free id that is not
//   a number;
//   107 a negative count;  108 a free id that is not one of its kind's slots
//   or is listed twice;  109 a count line without its word, a missing
//   allocator name;  110 the file ends early;  112 the links form no
//   half-edge structure.
// The palette reads report the same way as "ReadPaletteFile" and
// "ReadPalette" (101 no palette; 106, 107, 109 and 110 as above for the
// "mat" line and the material records). The steps on their own report
// nothing but GetElem's failures.
//
// The size mode says whether vertex records carry a size and edge records a
// width; it must match the writer's (in binary a mismatch misreads the
// records). The store and palette are not owned.
#ifndef ZV_FILEINPUT_H
#define ZV_FILEINPUT_H

#include <cstdio>
#include <string>
#include <vector>

#include "solid/zv_DataBase.h"
#include "base/zv_Palette.h"
#include "format/zv_ParserBase.h"

class zv_FileInput : public zv_ParserBase {
public:
  // The element kinds, as the allocator sections name them.
  enum Kind { kVertex = 0, kHalf = 1, kEdge = 2, kLoop = 3 };

  zv_FileInput();  // no store, no palette, size mode on
  ~zv_FileInput() override;

  void SetDataBase(zv_DataBase* store) { m_store = store; }
  void SetPalette(zv_Palette* palette) { m_palette = palette; }
  void SetSizeMode(bool mode) { m_sizeMode = mode; }
  bool GetSizeMode() const { return m_sizeMode; }

  // Detects the form, then reads version and data.
  bool ReadDataFile(const std::string& fileName);
  // The data alone (no header) from a file the caller opened and closes.
  bool ReadDataFile(FILE* file, int form);
  // 1 binary (the magic number first), 0 text (the first line's first 14
  // characters are "$ZV_DATA_FILE$"), 2 neither or unreadable.
  int CheckFileType(const std::string& fileName);

  // The three version numbers (not checked against the writer's).
  bool GetVersion(int form, FILE* file, int* major, int* minor, int* revision);
  // The four slot counts; false when they cannot be read or one is negative.
  bool GetNum(int form, FILE* file, int* vNum, int* hNum, int* eNum, int* lNum);
  // The four record sections, read and checked against the counts; they are
  // stored once the allocator sections have been read too.
  bool GetElem(int form, FILE* file, int vNum, int hNum, int eNum, int lNum);
  // One record of the given slot id, checked against the counts and kept
  // until it is stored.
  bool GetVertexData(int form, FILE* file, int id);
  bool GetHalfData(int form, FILE* file, int id);
  bool GetEdgeData(int form, FILE* file, int id);
  bool GetLoopData(int form, FILE* file, int id);
  // A text line whose first token is the tag.
  bool CheckTag(FILE* file, const std::string& tag);
  // A text record line (at most 254 characters) whose first token is the
  // record letter; the rest of the line is left in line.
  bool GetElemLine(FILE* file, std::string* line, const std::string& tag);
  // One allocator section: its name line (text), the sizes and the free ids,
  // kept to be erased from the store in the order read.
  bool GetIDAdmin(int form, FILE* file, Kind kind, const std::string& name);
  // The free count; the table size after it is passed over (the slot
  // counts give the table).
  bool GetIDAdminSize(int form, FILE* file, int* freeCount);
  bool GetIDAdminData(int form, FILE* file, Kind kind, int freeCount);
  // A section without its name line.
  bool GetIDAdminAny(int form, FILE* file, Kind kind);
  // The whole data, with the version first when asked.
  bool GetData(int form, FILE* file, bool withVersion);

  // Palette: form detection, version, palette.
  bool ReadPaletteFile(const std::string& fileName);
  bool ReadPalette(FILE* file, int form, bool withVersion);
  // "mat", the colour id and count: the palette resized, the default
  // material record read and dropped.
  bool GetPaletteHeader(int form, FILE* file);
  bool GetPaletteMaterials(int form, FILE* file);
  // One material record through the material's range-checked setters.
  bool GetMaterial(int form, FILE* file, zv_Material* material);

private:
  struct VertexRecord {
    int materialID, materialMode, oneHalf;
    double x, y, z, size;
  };
  struct HalfRecord {
    int vertex, next, prev, loop;
  };
  struct EdgeRecord {
    int materialID, materialMode, left, right;
    double width;
  };
  struct LoopRecord {
    int materialID, materialMode, oneHalf;
  };

  void SetVertexData(int id, const VertexRecord& record);
  void SetHalfData(int id, const HalfRecord& record);
  // Only an edge that stays live makes its halves name it as their edge.
  void SetEdgeData(int id, const EdgeRecord& record, bool claimHalves);
  void SetLoopData(int id, const LoopRecord& record);
  bool EraseFreeID(Kind kind, int id);
  // Sizes the store by the counts, stores every record and erases the free
  // ids; false when the records do not match the counts or a free id is not
  // live.
  bool StoreAll();
  bool CheckTopology() const;
  void ClearRecords();

  // Detects the form, opens the file in it and runs the body on it; a file
  // that cannot be opened is reported at once as the operation's failure.
  template <class Body>
  bool ReadDetected(const std::string& fileName, const char* operation, Body body);
  // Records the first failure (a code of zv_ReadReport) with the line of the
  // text form that holds it: the line last read, or the line after it where
  // the file ended (atEnd). Returns false.
  bool Fail(int code, FILE* file, bool atEnd = false);
  // Reports the recorded failure unless it has been reported (by GetElem or
  // an open failure); returns false.
  bool Report(const char* operation);
  // The recorded failure when it has been reported.
  static constexpr int kReported = -1;
  bool GetInts(FILE* file, int* values, int count);
  bool GetFloats(FILE* file, float* values, int count);
  bool GetDoubles(FILE* file, double* values, int count);

  zv_DataBase* m_store;  // not owned
  zv_Palette* m_palette;  // not owned
  bool m_sizeMode;
  // The slot counts of the data being read, and its records until stored.
  int m_counts[4];
  int m_paletteCount;  // the materials announced by the palette header
  // The form being read, and the first failure of the read with its line.
  int m_form = -1;
  int m_failCode = 0;
  int m_failLine = 0;
  std::vector<VertexRecord> m_vertexRecords;
  std::vector<HalfRecord> m_halfRecords;
  std::vector<EdgeRecord> m_edgeRecords;
  std::vector<LoopRecord> m_loopRecords;
  std::vector<int> m_freeIDs[4];
};

#endif
