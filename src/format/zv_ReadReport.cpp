/*
 * Turns a reader's failure into one report and supplies the checks that detect it. The fail
 * methods build their text with the static message functions, hand it to zv_ReportError under the
 * reader's class and operation, and return false so that a reader can return their result
 * directly. The stream functions classify a file or find a line number by reading from its start,
 * then put the position back. The number functions accept a field or refuse it, leaving the report
 * to the caller.
 */
#include "format/zv_ReadReport.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "base/zv_ErrorQueue.h"
#include "base/zv_ExeDirectory.h"
#include "format/zv_NumberText.h"
#include "format/zv_ParserBase.h"

namespace {

// The standard conversion for a float, as it reads in the "C" locale, which
// must read the token whole.
bool floatWhole(std::string_view token, float* value) {
  // A view need not end in a zero byte, which the conversion from a C string relies on, hence the
  // copy.
  const std::string text(token);
  char* end = nullptr;
  const float v = zv_NumberText::ToFloat(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return false;
  *value = v;
  return true;
}

// The face a refusal names, as the middle of a sentence.
std::string faceName(long long face, int line) {
  // Lines count from 1, so 0 means that the line is unknown. Faces count from 0 inside and from 1
  // in messages: face 4 without a line becomes "face 5".
  if (line > 0) return "the face at line " + std::to_string(line);
  return "face " + std::to_string(face + 1);
}

std::string capitalized(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace

const char* zv_ReadReport::Text(Code code) {
  switch (code) {
    case kNoTarget: return "No Target Error.";
    case kOpen: return "File Open Error.";
    case kEmpty: return "Empty File Error.";
    case kNotText: return "Not Text Error.";
    case kHeader: return "Header Error.";
    case kNumber: return "Number Error.";
    case kCount: return "Count Error.";
    case kID: return "ID Error.";
    case kSyntax: return "Syntax Error.";
    case kEnd: return "End Of File Error.";
    case kMesh: return "Mesh Error.";
    case kTopology: return "Topology Error.";
    case kNoFace: return "No Face Error.";
    case kNoMemory: return "No Memory Error.";
  }
  return "";
}

std::string zv_ReadReport::Message(Code code, int line, const char* detail) {
  std::string message = line <= 0 ? Text(code) : "Line " + std::to_string(line) + ": " + Text(code);
  // A null detail and an empty one are treated alike, so no blank is left hanging at the end.
  if (detail && *detail) message.append(" ").append(detail);
  return message;
}

bool zv_ReadReport::fail(Code code, int line, const char* detail) const {
  // Nothing is built while the reporter is silent: a fuzzer or a caller
  // probing many files pays nothing for the refusals.
  if (zv_GetErrorMode() != ZV_ERR_NONE)
    zv_ReportError(m_class, m_func, code, Message(code, line, detail));
  return false;
}

// The error is passed in because errno may be overwritten by later calls; the caller must take it
// right after the failed open.
bool zv_ReadReport::failOpen(const std::string& fileName, int error) const {
  if (zv_GetErrorMode() != ZV_ERR_NONE)
    zv_ReportError(m_class, m_func, kOpen, OpenMessage(fileName, error));
  return false;
}

bool zv_ReadReport::failMemory(const std::string& fileName) const {
  // Called where memory has just run out: a report that cannot be made is
  // dropped rather than thrown out of the toolkit.
  try {
    // Both building the message and reporting it can allocate, so both stand inside the try.
    // Exceptions other than bad_alloc still pass through.
    if (zv_GetErrorMode() != ZV_ERR_NONE)
      zv_ReportError(m_class, m_func, kNoMemory, MemoryMessage(fileName));
  } catch (const std::bad_alloc&) {
  }
  return false;
}

// Differs from failMemory in that the source is a phrase such as "the text" and is not put in
// quotes.
bool zv_ReadReport::failMemoryIn(const char* source) const {
  try {
    if (zv_GetErrorMode() != ZV_ERR_NONE) {
      zv_ReportError(m_class, m_func, kNoMemory,
                     std::string(Text(kNoMemory)) + " Memory ran out while reading " + source +
                         ".");
    }
  } catch (const std::bad_alloc&) {
  }
  return false;
}

std::string zv_ReadReport::MemoryMessage(const std::string& fileName) {
  return std::string(Text(kNoMemory)) + " Memory ran out while reading \"" + fileName + "\".";
}

bool zv_ReadReport::failMesh(const zv_ParserData& target, const std::vector<int>* faceLines,
                             const std::vector<int>* vertexPlaces) const {
  // The refusal is read from the target itself, so this must be called before the target is given
  // another mesh.
  const long long face = target.getMeshRefusal().face;
  const bool known = faceLines && face >= 0 && static_cast<size_t>(face) < faceLines->size();
  return failMeshAt(target, known ? (*faceLines)[static_cast<size_t>(face)] : 0, vertexPlaces);
}

bool zv_ReadReport::failMeshAt(const zv_ParserData& target, int faceLine,
                               const std::vector<int>* vertexPlaces) const {
  return failMeshAs(target.getMeshRefusal(), faceLine, vertexPlaces);
}

// Takes the refusal by value because the vertex number in it may be rewritten below without
// touching the target's record.
bool zv_ReadReport::failMeshAs(zv_ParserData::MeshRefusal why, int faceLine,
                               const std::vector<int>* vertexPlaces) const {
  if (zv_GetErrorMode() == ZV_ERR_NONE) return false;
  // Only a position refusal names a vertex by its number in the mesh.
  if (vertexPlaces && why.kind == zv_ParserData::MeshRefusal::kPosition && why.value >= 1 &&
      static_cast<unsigned long long>(why.value) <= vertexPlaces->size()) {
    // The refusal counts vertices from 1 and the list is indexed from 0. With places {1, 2, 4},
    // mesh vertex 3 is reported as vertex 4 of the file.
    const int place = (*vertexPlaces)[static_cast<size_t>(why.value - 1)];
    // Place 0 means unknown; the mesh's own number is then kept.
    if (place > 0) why.value = place;
  }
  zv_ReportError(m_class, m_func, kMesh, MeshMessage(why, faceLine));
  return false;
}

// Numbers the corners of all faces in one run from 1 and keeps the first number seen for each
// vertex. Faces {1, 2, 3} and {3, 2, 4} give places {1, 2, 3, 6}, as vertex 4 first appears at the
// sixth corner.
std::vector<int> zv_ReadReport::CornerPlaces(const std::vector<std::vector<int>>& faces,
                                             size_t vertexCount) {
  std::vector<int> places(vertexCount, 0);
  long long corner = 0;
  for (const std::vector<int>& face : faces) {
    for (int id : face) {
      // A place beyond the ints stays unknown (0).
      if (++corner > INT_MAX) return places;
      // For id 0 the unsigned subtraction wraps to a huge value; the tests below reject such ids
      // before places is indexed.
      const size_t v = static_cast<size_t>(id) - 1;
      if (id >= 1 && v < vertexCount && places[v] == 0) places[v] = static_cast<int>(corner);
    }
  }
  return places;
}

// Inverts the map, keeping the earliest file vertex for each mesh vertex: {0, 1, 0, 2} gives
// places {1, 2, 4}. Mesh vertices that nothing maps to keep 0.
std::vector<int> zv_ReadReport::FirstPlaces(const std::vector<int>& fileToMesh,
                                            size_t vertexCount) {
  std::vector<int> places(vertexCount, 0);
  // The cap keeps i + 1 within the int range.
  const size_t count = std::min(fileToMesh.size(), static_cast<size_t>(INT_MAX));
  for (size_t i = 0; i < count; ++i) {
    // A negative entry turns into a huge index here and is dropped by the sign test that follows.
    const size_t v = static_cast<size_t>(fileToMesh[i]);
    if (fileToMesh[i] >= 0 && v < vertexCount && places[v] == 0)
      places[v] = static_cast<int>(i) + 1;
  }
  return places;
}

std::string zv_ReadReport::OpenMessage(const std::string& fileName, int error) {
  // An application may have moved the current directory away from where its
  // user started it, so a relative name says where it was looked for.
  std::string text = std::string(Text(kOpen)) + " \"" + fileName + "\"";
  // Only a leading slash makes a name absolute; an empty name is treated as relative.
  if (fileName.empty() || fileName[0] != '/') {
    const std::string folder = zv_GetCurrentDirectory();
    text += " (looked up in " + (folder.empty() ? "the current directory" : folder) + ")";
  }
  // An error of 0 means that no cause is known, so none is appended.
  if (error != 0) text += std::string(": ") + std::strerror(error);
  return text + ".";
}

std::string zv_ReadReport::MeshMessage(const zv_ParserData::MeshRefusal& why, int faceLine) {
  using Refusal = zv_ParserData::MeshRefusal;
  const std::string face = faceName(why.face, faceLine);
  const std::string value = std::to_string(why.value);
  // What value and other hold depends on the kind. For kMixedCorners they are the corner counts of
  // this face and of the first one; for kVertexID, the id named and the number of vertices.
  const std::string other = std::to_string(why.other);
  std::string reason;
  switch (why.kind) {
    case Refusal::kNone: break;
    case Refusal::kNoMesh: reason = "The mesh is missing."; break;
    case Refusal::kCorners:
      reason = capitalized(face) + " has " + value + " corners, which the shape does not take.";
      break;
    case Refusal::kMixedCorners:
      reason = "Faces of mixed corner counts: " + face + " has " + value +
               " corners, the first face " + other + ".";
      break;
    case Refusal::kFewVertices: reason = "Fewer than three vertices: " + value + "."; break;
    case Refusal::kVertexID:
      reason =
          "An id beyond the vertices: " + face + " names vertex " + value + " of " + other + ".";
      break;
    case Refusal::kTooLarge: reason = "More corners than the shape can count."; break;
    case Refusal::kPosition:
      reason = "A position beyond the range of the shape: vertex " + value + ".";
      break;
    case Refusal::kNoMemory: reason = "Memory ran out while building the mesh."; break;
    case Refusal::kSurface:
      // A negative face means that no single face is to blame, so the sentence stops early.
      reason = why.face < 0 ? "The faces do not join into a surface."
                            : "The faces do not join into a surface: " + face +
                                  (why.value == 1 ? " joins a corner to itself."
                                                  : " does not fit the faces before it.");
      break;
  }
  return reason.empty() ? std::string(Text(kMesh)) : std::string(Text(kMesh)) + " " + reason;
}

// The order of the tests matters. An empty file would pass IsText and be reported as ending too
// early, and a binary file would be reported as having a wrong header, so both are ruled out
// first.
bool zv_ReadReport::failHeader(FILE* file, bool lineRead, int line) const {
  if (IsEmpty(file)) return fail(kEmpty);
  int at = 0;
  if (!IsText(file, &at)) return fail(kNotText, at);
  return fail(lineRead ? kHeader : kEnd, line);
}

bool zv_ReadReport::IsText(FILE* file, int* line) {
  if (!file) return true;
  const long at = std::ftell(file);
  // This also rewinds the stream, so the sample is taken from the file's start wherever reading
  // had stopped.
  if (at < 0 || std::fseek(file, 0, SEEK_SET) != 0) return true;
  unsigned char head[512];
  const size_t got = std::fread(head, 1, sizeof head, file);
  // Besides restoring the position, fseek clears the end-of-file mark that a file shorter than the
  // buffer has just set.
  std::fseek(file, at, SEEK_SET);
  size_t outside = 0;
  size_t first = got;
  bool zero = false;
  // One zero byte settles the matter, so the loop stops there. Other bytes outside ASCII are only
  // counted, which leaves room for accented names in a text file.
  for (size_t i = 0; i < got && !zero; ++i) {
    const unsigned char c = head[i];
    if ((c >= 0x20 && c < 0x7f) || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v')
      continue;
    ++outside;
    // first starts at got, beyond every index, so the minimum keeps the earliest byte that is not
    // text.
    first = std::min(first, i);
    zero = c == 0;
  }
  // Exactly half is still text: of 10 bytes, 5 outside pass (10 <= 10) and 6 do not (12 > 10).
  if (!zero && outside * 2 <= got) return true;
  if (line) *line = 1 + static_cast<int>(std::count(head, head + first, '\n'));
  return false;
}

bool zv_ReadReport::IsEmpty(FILE* file) {
  if (!file) return false;
  const long at = std::ftell(file);
  // A position past the start already shows that the file has bytes, so no seek is needed.
  if (at > 0) return false;
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file);
  // The seek to the end must be undone, as the caller may go on reading.
  std::fseek(file, at < 0 ? 0 : at, SEEK_SET);
  return size == 0;
}

int zv_ReadReport::LineOfOffset(FILE* file, long offset) {
  if (!file || offset < 0) return 0;
  const long at = std::ftell(file);
  if (at < 0) return 0;
  if (offset == 0) return 1;
  if (std::fseek(file, 0, SEEK_SET) != 0) return 0;
  int line = 1;
  long left = offset;
  char buffer[4096];
  while (left > 0) {
    // The last block is cut to what is left, so that no line feed at or after offset is counted.
    const size_t want = static_cast<size_t>(std::min<long>(left, sizeof buffer));
    const size_t got = std::fread(buffer, 1, want, file);
    // An offset beyond the end gives the line where the file ends; without this stop the loop
    // would never finish.
    if (got == 0) break;
    line += static_cast<int>(std::count(buffer, buffer + got, '\n'));
    left -= static_cast<long>(got);
  }
  std::fseek(file, at, SEEK_SET);
  return line;
}

int zv_ReadReport::LineAt(FILE* file) {
  const long at = file ? std::ftell(file) : -1;
  // The line feed that ended the last line read, just before the position,
  // belongs to that line.
  return at < 0 ? 0 : LineOfOffset(file, at > 0 ? at - 1 : 0);
}

int zv_ReadReport::NextLine(FILE* file) {
  const long at = file ? std::ftell(file) : -1;
  return at < 0 ? 0 : LineOfOffset(file, at);
}

bool zv_ReadReport::ToDouble(std::string_view token, double* value) {
  return zv_ParserBase::ToNumber(token, value);
}

bool zv_ReadReport::ToFloat(std::string_view token, float* value) {
  // The token must be a finite decimal number first; then it is rounded
  // once to single precision, as StrToFloat rounds, and must stay finite
  // there too.
  double decimal = 0;
  if (!ToDouble(token, &decimal)) return false;
  float v = 0;
  const char* const end = token.data() + token.size();
  const auto result = std::from_chars(token.data(), end, v);
  // from_chars takes no leading plus sign and can refuse values too small for a float, so whatever
  // it does not read whole gets a second try through the standard conversion.
  if (!(result.ec == std::errc() && result.ptr == end) && !floatWhole(token, &v)) return false;
  // A token such as "1e39" is finite as a double but not as a float, and is refused here.
  if (!std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool zv_ReadReport::ToInt(std::string_view token, int* value) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  // Refuses an empty token as well as a lone sign.
  if (i == token.size()) return false;
  // Wider than int so that growth can stop just past the range without overflow: the last step
  // multiplies at most 2147483648 by ten. "99999999999" stops growing after ten digits and is
  // clamped to 2147483647.
  long long v = 0;
  for (; i < token.size(); ++i) {
    // Characters below '0' wrap to large unsigned values, so one comparison rejects those on
    // either side of the digits.
    const unsigned digit = static_cast<unsigned>(token[i] - '0');
    if (digit > 9) return false;
    // Beyond the int range the value is clamped; the digits still count.
    if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + digit;
  }
  // The sign is applied before clamping, so that -2147483648 comes out exact.
  if (negative) v = -v;
  *value = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
  return true;
}

bool zv_ReadReport::ToLeadingInt(std::string_view text, int* value) {
  // The blanks the standard integer conversion skips.
  const std::string_view blanks(" \t\n\r\v\f");
  size_t begin = 0;
  while (begin < text.size() && blanks.find(text[begin]) != std::string_view::npos) ++begin;
  size_t end = begin;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  const size_t digits = end;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  // For " 12;" begin is 1 and end is 3, so ToInt gets "12". When end has not moved past digits
  // there was no digit, as with "-" or ";".
  return end > digits && ToInt(text.substr(begin, end - begin), value);
}

// PopToken takes the token off the line, so repeated calls walk along its fields.
bool zv_ReadReport::PopDouble(std::string* line, double* value) {
  return ToDouble(zv_ParserBase::PopToken(line, std::string()), value);
}

bool zv_ReadReport::PopDouble(std::string_view* line, double* value) {
  return zv_ParserBase::PopNumber(line, value);
}

bool zv_ReadReport::PopInt(std::string* line, int* value) {
  return ToInt(zv_ParserBase::PopToken(line, std::string()), value);
}

bool zv_ReadReport::PopVector(std::string* line, zv_Vector* v) {
  double x, y, z;
  // The first failure stops the reading and v keeps its old value, but tokens already taken stay
  // off the line.
  if (!PopDouble(line, &x) || !PopDouble(line, &y) || !PopDouble(line, &z)) return false;
  v->set(x, y, z);
  return true;
}

// The counterpart for a view, where each number is taken by PopNumber through the other PopDouble
// overload.
bool zv_ReadReport::PopVector(std::string_view* line, zv_Vector* v) {
  double x, y, z;
  if (!PopDouble(line, &x) || !PopDouble(line, &y) || !PopDouble(line, &z)) return false;
  v->set(x, y, z);
  return true;
}
