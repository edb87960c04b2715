// zv_ReadReport: what the model-file readers share to refuse a file and say
// why: the failure report, the line count that names where reading stopped,
// and the number fields that must parse whole.
//
// A reader that fails reports once through the toolkit's reporter, as its
// class, its file operation, one of the codes below and a message, and then
// returns false. Where a reader's own header names another report for a
// failure (the .x reader's block codes, the native file's record codes, the
// SRF reader's nested face), that report stands instead. The message names
// the line where reading stopped ("Line 7: Number Error."); a count that
// does not match what follows names the line that declares it, and the end
// of the file the line that would have come next. Failures that lie in no
// line have the message alone.
//
// The codes start at 101, apart from the codes 1 to 9 that some readers'
// steps report for their own failures, so that a code alone tells what
// went wrong:
//
//   code  message                 when
//   101   "No Target Error."      the reader has no shape to fill
//   102   "File Open Error."      the file cannot be opened
//   103   "Empty File Error."     the file holds no byte
//   104   "Not Text Error."       the file's start is not text
//   105   "Header Error."         the file does not begin as its format does
//   106   "Number Error."         a field that must be a number is missing or is not one
//   107   "Count Error."          a count does not match what the file holds
//   108   "ID Error."             an index names no vertex (or no element)
//   109   "Syntax Error."         the file breaks the structure of its format
//   110   "End Of File Error."    the file ends where more must follow
//   111   "Mesh Error."           the shape refuses the mesh (MakeMesh)
//   112   "Topology Error."       the native file's links form no half-edge structure
//   113   "No Face Error."        the file holds no entity of the kind the reader takes
//   114   "No Memory Error."      memory ran out while reading a file that may be sound
//
// Memory running out (std::bad_alloc) is caught by the file entry points of
// the shapes and textures (and by the BVH motion's read), which report it in
// the name of the reader they ran, with the file as given:
//   No Memory Error. Memory ran out while reading "big.stl".
// or, where there is no file name, what was read ("the text", "the open
// file"): No Memory Error. Memory ran out while reading the text.
//
// Two reports say more after their message: the open failure names the file
// as given, the directory a relative name was looked up in, and why the
// system refused it; the mesh failure says why the shape refused the mesh,
// naming the face at fault by its line where the reader knows the lines,
// and a vertex by its place among the file's vertices (counting from 1),
// whatever the reader merged or left out of the mesh:
//   File Open Error. "box.stl" (looked up in /home/me): No such file or directory.
//   File Open Error. "/data/box.stl": Permission denied.
//   Mesh Error. Faces of mixed corner counts: the face at line 12 has 4 corners, the first face 3.
//   Mesh Error. Fewer than three vertices: 2.
//   Mesh Error. An id beyond the vertices: face 5 names vertex 9 of 8.
// (see MeshMessage for every reason).
//
// A number field holds one token that is a finite decimal number, read
// whole: an optional sign, digits with an optional fraction after a point,
// an optional exponent (the same in every locale). Infinities, NaNs and
// hexadecimal forms, which the standard conversion reads too, are not
// numbers, and neither is a decimal beyond the range of the field's type
// (double, or float for ToFloat): no reader puts a value that is not finite
// into a shape. An integer field holds decimal digits with an optional sign,
// and values beyond the int range are clamped to it. Text after the number
// within the token ("1.5x"), and a missing token, are not numbers.
#ifndef ZV_READREPORT_H
#define ZV_READREPORT_H

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "math/zv_Vector.h"
#include "shape/zv_ParserData.h"

class zv_ReadReport {
public:
  enum Code {
    kNoTarget = 101,
    kOpen = 102,
    kEmpty = 103,
    kNotText = 104,
    kHeader = 105,
    kNumber = 106,
    kCount = 107,
    kID = 108,
    kSyntax = 109,
    kEnd = 110,
    kMesh = 111,
    kTopology = 112,
    kNoFace = 113,
    kNoMemory = 114,
  };

  // The class and operation named in every report; literals, not copied.
  zv_ReadReport(const char* className, const char* funcName)
      : m_class(className), m_func(funcName) {}

  // Reports the failure and returns false. A line of 0 or less gives the
  // message without a line; a detail, one or more sentences, follows the
  // message after a blank ("Line 4: ID Error. The shape has ...").
  bool fail(Code code, int line = 0, const char* detail = nullptr) const;
  // A file whose header could not be read, or is not the format's: an empty
  // file, a file that is not text (see IsText), a file that ends inside its
  // first line (lineRead false), or a wrong header at the line.
  bool failHeader(FILE* file, bool lineRead, int line = 1) const;
  // The open failure of the named file; error is the errno its open left.
  bool failOpen(const std::string& fileName, int error) const;
  // Memory ran out while reading the named file, or (failMemoryIn) what the
  // source names. Never throws: when even the report finds no memory, it is
  // dropped.
  bool failMemory(const std::string& fileName) const;
  bool failMemoryIn(const char* source) const;
  // The mesh failure, saying why the target refused the mesh it was given
  // last; faceLines, when the reader knows them, holds the line of each of
  // the mesh's faces. vertexPlaces is for a reader whose mesh numbers its
  // vertices otherwise than the file (vertices merged, or only those the
  // faces use): the place in the file, counting from 1, of each of the
  // mesh's vertices, by which the refusal's vertex is named (see
  // CornerPlaces and FirstPlaces).
  bool failMesh(const zv_ParserData& target, const std::vector<int>* faceLines = nullptr,
                const std::vector<int>* vertexPlaces = nullptr) const;
  // The same for a reader that finds the line of the refused face (the
  // refusal's face) only once it is refused; 0 for none.
  bool failMeshAt(const zv_ParserData& target, int faceLine,
                  const std::vector<int>* vertexPlaces = nullptr) const;
  // The same for a refusal whose face the reader has put back in the
  // file's numbering.
  bool failMeshAs(zv_ParserData::MeshRefusal why, int faceLine,
                  const std::vector<int>* vertexPlaces = nullptr) const;
  // The places of a mesh's vertices for a reader that makes a vertex for
  // every corner of its faces in file order and merges equal ones: a
  // vertex's place is that of the first corner that names it.
  static std::vector<int> CornerPlaces(const std::vector<std::vector<int>>& faces,
                                       size_t vertexCount);
  // The same for a reader that maps each vertex of its file to one of the
  // mesh (fileToMesh[i], counting from 0; negative for a vertex left out):
  // a vertex's place is that of the first file vertex mapped to it.
  static std::vector<int> FirstPlaces(const std::vector<int>& fileToMesh, size_t vertexCount);

  // The message of a code ("Number Error.").
  static const char* Text(Code code);
  // The full message as reported: "Line 7: Number Error.", or the text alone,
  // and the detail after a blank when there is one.
  static std::string Message(Code code, int line, const char* detail = nullptr);
  // The open failure's message: "File Open Error.", the name in double
  // quotes, for a relative name "(looked up in DIR)" with the current
  // directory (or "the current directory" when it cannot be had), then
  // ": " and the system's text for the error, and a full stop.
  static std::string OpenMessage(const std::string& fileName, int error);
  // The memory failure's message: "No Memory Error. Memory ran out while
  // reading ", then the name in double quotes, and a full stop.
  static std::string MemoryMessage(const std::string& fileName);
  // The mesh failure's message: "Mesh Error." and, when the refusal names a
  // reason, one sentence of it; FACE stands for "the face at line L" when
  // faceLine (the line of the refusal's face) is positive, else "face N" (N
  // counting from 1), capitalized at the start of the sentence:
  //   kNoMesh        "The mesh is missing."
  //   kCorners       "FACE has C corners, which the shape does not take."
  //   kMixedCorners  "Faces of mixed corner counts: FACE has C corners, the first face F."
  //   kFewVertices   "Fewer than three vertices: N."
  //   kVertexID      "An id beyond the vertices: FACE names vertex I of N."
  //   kTooLarge      "More corners than the shape can count."
  //   kPosition      "A position beyond the range of the shape: vertex N."
  //   kNoMemory      "Memory ran out while building the mesh."
  //   kSurface       "The faces do not join into a surface: FACE does not fit the faces
  //                  before it.", or for a face to blame on its own (value 1) "... FACE
  //                  joins a corner to itself." (without a face, the sentence ends at
  //                  "surface.")
  static std::string MeshMessage(const zv_ParserData::MeshRefusal& why, int faceLine);

  // For readers that do not count their lines: the number of the line that
  // the last line read belongs to, and the line that a further read would
  // begin (at the end of the file, the line where the file ended), both
  // found from the file's position, which is kept; 0 when the stream cannot
  // tell its position.
  static int LineAt(FILE* file);
  static int NextLine(FILE* file);
  // The line that holds the byte at offset (1 + the line feeds before it).
  static int LineOfOffset(FILE* file, long offset);
  // Whether the file holds no byte at all.
  static bool IsEmpty(FILE* file);
  // Whether the file's first 512 bytes are text: no zero byte, and at most
  // half of them outside printable ASCII and white space. When they are not,
  // line is the line of the first byte that is not text. The position is
  // kept; a stream that cannot go back to its start counts as text.
  static bool IsText(FILE* file, int* line);

  // --- Number fields

  static bool ToDouble(std::string_view token, double* value);
  static bool ToFloat(std::string_view token, float* value);
  static bool ToInt(std::string_view token, int* value);
  // The integer at the start of the text, for the fields whose format ends a
  // number at its last digit: blanks skipped, an optional sign, then at least
  // one digit (clamped as ToInt does); what follows the digits is ignored.
  static bool ToLeadingInt(std::string_view text, int* value);
  // The next token of the line (PopToken with no extra delimiters), which
  // must be a number; false for a missing token.
  static bool PopDouble(std::string* line, double* value);
  static bool PopDouble(std::string_view* line, double* value);
  static bool PopInt(std::string* line, int* value);
  // Three numbers, x, y and z.
  static bool PopVector(std::string* line, zv_Vector* v);
  static bool PopVector(std::string_view* line, zv_Vector* v);

private:
  const char* m_class;
  const char* m_func;
};

// Numbers the pieces a line read delivers. A piece belongs to a new line
// unless the piece before it stopped inside its line (it filled the read's
// limit without reaching a line feed).
class zv_LineCount {
public:
  // The number of the line the piece belongs to.
  int take(std::string_view piece, size_t limit) {
    m_current = m_next;
    if (piece.size() < limit || (!piece.empty() && piece.back() == '\n')) ++m_next;
    return m_current;
  }
  // The line of the last piece taken; 0 before the first.
  int current() const { return m_current; }
  // The line a further read would deliver: at the end of the file, the line
  // where the file ended.
  int next() const { return m_next; }
  // For a reader that rewinds the file.
  void restart() {
    m_current = 0;
    m_next = 1;
  }

private:
  int m_current = 0;
  int m_next = 1;
};

#endif
