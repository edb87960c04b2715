#include "format/zv_DXFParser.h"

#include "format/zv_ReadReport.h"

namespace {

constexpr int kLine = 510;

bool holds(const std::string& line, const char* word) {
  return zv_ParserBase::FindWord(line, word, 0) >= 0;
}

// The group codes of the four corners, corner by corner, x y z.
constexpr const char* kCornerCodes[4][3] = {
    {"10", "20", "30"}, {"11", "21", "31"}, {"12", "22", "32"}, {"13", "23", "33"}};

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
  for (int i = 0; i < corners; ++i) {
    const zv_Vector& v = state->corners[i];
    if (state->solid) {
      const int id = state->distinct.getID(v);
      if (id > static_cast<int>(state->vertices.size())) state->vertices.push_back(v);
      face.push_back(id);
    } else {
      state->vertices.push_back(v);
      face.push_back(static_cast<int>(state->vertices.size()));
    }
  }
  state->faces.push_back(std::move(face));
}

int zv_DXFParser::ReadFaces(FILE* file, FaceState* state) {
  bool inFace = false;
  zv_LineCount lines;
  std::string line;
  std::string value;
  while (GetLine(file, &line, kLine)) {
    lines.take(line, kLine);
    LowerCase(&line);
    if (!inFace) {
      if (holds(line, "3dface")) {
        inFace = true;
        state->fourth = false;
      }
      continue;
    }
    if (holds(line, "0")) {
      MakeFace(state);
      state->fourth = false;
      inFace = false;
      continue;
    }
    if (!GetLine(file, &value, kLine)) break;
    lines.take(value, kLine);
    for (int corner = 0; corner < 4; ++corner) {
      int axis = 0;
      while (axis < 3 && !holds(line, kCornerCodes[corner][axis])) ++axis;
      if (axis == 3) continue;
      std::string rest = value;
      double coordinate = 0;
      if (!zv_ReadReport::PopDouble(&rest, &coordinate)) return lines.current();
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
  if (!file) return report.fail(zv_ReadReport::kOpen);
  if (zv_ReadReport::IsEmpty(file.get())) return report.fail(zv_ReadReport::kEmpty);
  int code = 0, line = 0;
  if (!CheckHeader(file.get(), &code, &line)) {
    int at = 0;
    if (!zv_ReadReport::IsText(file.get(), &at)) return report.fail(zv_ReadReport::kNotText, at);
    return report.fail(static_cast<zv_ReadReport::Code>(code), line);
  }
  std::rewind(file.get());
  FaceState state;
  state.solid = solid;
  const int badNumber = ReadFaces(file.get(), &state);
  if (badNumber > 0) return report.fail(zv_ReadReport::kNumber, badNumber);
  file.reset();
  m_target->Init();
  if (!m_target->MakeMesh(&state.vertices, &state.faces, nullptr, solid))
    return report.fail(zv_ReadReport::kMesh);
  return true;
}
