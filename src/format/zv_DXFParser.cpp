#include "format/zv_DXFParser.h"

#include <cerrno>
#include <climits>
#include <string_view>

#include "format/zv_ReadReport.h"

namespace {

constexpr int kLine = 510;

bool holds(const std::string& line, const char* word) {
  return zv_ParserBase::FindWord(line, word, 0) >= 0;
}

// Whether the word is "3dface" with its letters in either case.
bool isFaceWord(std::string_view word) {
  static constexpr char kFace[] = "3dface";
  if (word.size() != sizeof kFace - 1) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    const char c = word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] - 'A' + 'a')
                                                     : word[i];
    if (c != kFace[i]) return false;
  }
  return true;
}

// The words the face reading asks a line about, found in one pass over its
// words: a line is read once, however many group codes it is compared with.
// The group codes of the four corners are "10", "20", "30" (x, y, z of the
// first), "11", "21", "31" and so on to "33".
class LineWords {
public:
  explicit LineWords(std::string_view line) {
    std::string_view rest = line;
    for (std::string_view w = zv_ParserBase::PopWord(&rest); !w.empty();
         w = zv_ParserBase::PopWord(&rest)) {
      if (isFaceWord(w)) {
        m_face = true;
      } else if (w == "0") {
        m_zero = true;
      } else if (w.size() == 2 && w[0] >= '1' && w[0] <= '3' && w[1] >= '0' && w[1] <= '3') {
        m_codes |= 1u << (3 * (w[1] - '0') + (w[0] - '1'));
      }
    }
  }
  bool face() const { return m_face; }
  bool zero() const { return m_zero; }
  // The code of the corner's coordinate on the axis (0 x, 1 y, 2 z).
  bool code(int corner, int axis) const { return m_codes >> (3 * corner + axis) & 1u; }

private:
  bool m_face = false;
  bool m_zero = false;
  unsigned m_codes = 0;
};

}  // namespace

zv_DXFParser::zv_DXFParser() = default;

zv_DXFParser::~zv_DXFParser() = default;

bool zv_DXFParser::CheckHeader(FILE* file, int* code, int* badLine) {
  zv_LineCount lines;
  const auto next = [&](std::string* line) {
    if (!GetLine(file, line, kLine)) return false;
    lines.take(*line, kLine);
    LowerCase(line);
    return true;
  };
  std::string line;
  bool face = false;
  while (next(&line)) {
    if (holds(line, "3dface")) {
      face = true;
      break;
    }
  }
  *code = zv_ReadReport::kNoFace;
  *badLine = 0;
  if (!face) return false;
  *code = zv_ReadReport::kEnd;
  while (next(&line)) {
    if (!holds(line, "10")) continue;
    // The second line after it must hold "20", the second after that "30".
    for (const char* word : {"20", "30"}) {
      if (!next(&line) || !next(&line)) {
        *badLine = lines.next();
        return false;
      }
      if (!holds(line, word)) {
        *code = zv_ReadReport::kSyntax;
        *badLine = lines.current();
        return false;
      }
    }
    return true;
  }
  *badLine = lines.next();
  return false;
}

void zv_DXFParser::MakeFace(FaceState* state) {
  const int corners = state->fourth && !(state->corners[3] == state->corners[2]) ? 4 : 3;
  std::vector<int> face;
  face.reserve(static_cast<size_t>(corners));
  for (int i = 0; i < corners; ++i) {
    const zv_Vector& v = state->corners[i];
    const size_t known = state->vertices.size();
    int id = static_cast<int>(known) + 1;
    if (state->solid) id = state->distinct.getID(v);
    if (id > static_cast<int>(known)) {
      state->vertices.push_back(v);
      const long long place = state->cornersGiven + 1 + i;
      state->places.push_back(place <= INT_MAX ? static_cast<int>(place) : 0);
    }
    face.push_back(id);
  }
  // A fourth corner the face gives counts though it makes no vertex.
  state->cornersGiven += state->fourth ? 4 : 3;
  state->faces.push_back(std::move(face));
  state->faceLines.push_back(state->faceLine);
}

int zv_DXFParser::ReadFaces(FILE* file, FaceState* state) {
  bool inFace = false;
  // The file is walked once from its start to its end: its lines come in
  // blocks, and a group code line is looked at where it stands.
  zv_LineCount count;
  LineReader lines(file, kLine);
  std::string_view line;
  std::string value;
  while (lines.next(&line)) {
    count.take(line, kLine);
    const LineWords words(line);
    if (!inFace) {
      if (words.face()) {
        inFace = true;
        state->fourth = false;
        state->faceLine = count.current();
      }
      continue;
    }
    if (words.zero()) {
      MakeFace(state);
      state->fourth = false;
      inFace = false;
      continue;
    }
    std::string_view valueLine;
    if (!lines.next(&valueLine)) break;
    count.take(valueLine, kLine);
    value.assign(valueLine.data(), valueLine.size());
    for (int corner = 0; corner < 4; ++corner) {
      int axis = 0;
      while (axis < 3 && !words.code(corner, axis)) ++axis;
      if (axis == 3) continue;
      std::string rest = value;
      double coordinate = 0;
      if (!zv_ReadReport::PopDouble(&rest, &coordinate)) return count.current();
      zv_Vector& v = state->corners[corner];
      (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = coordinate;
      if (corner == 3) state->fourth = true;
      break;
    }
  }
  return 0;
}

bool zv_DXFParser::ReadDXFFile(std::string fileName, bool solid) {
  const zv_ReadReport report("zv_DXFParser", "ReadDXFFile");
  if (!m_target) return report.fail(zv_ReadReport::kNoTarget);
  File file = OpenRead(fileName);
  if (!file) return report.failOpen(fileName, errno);
  if (zv_ReadReport::IsEmpty(file.get())) return report.fail(zv_ReadReport::kEmpty);
  int code = 0, line = 0;
  if (!CheckHeader(file.get(), &code, &line)) {
    int at = 0;
    if (!zv_ReadReport::IsText(file.get(), &at)) return report.fail(zv_ReadReport::kNotText, at);
    return report.fail(static_cast<zv_ReadReport::Code>(code), line,
                       code == zv_ReadReport::kNoFace
                           ? "Only 3DFACE entities make faces: POLYLINE meshes are not read."
                           : nullptr);
  }
  std::rewind(file.get());
  FaceState state;
  state.solid = solid;
  const int badNumber = ReadFaces(file.get(), &state);
  if (badNumber > 0) return report.fail(zv_ReadReport::kNumber, badNumber);
  file.reset();
  m_target->Init();
  if (!m_target->MakeMesh(&state.vertices, &state.faces, nullptr, solid))
    return report.failMesh(*m_target, &state.faceLines, &state.places);
  return true;
}
