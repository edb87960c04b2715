#include "format/zv_DXFParser.h"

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

bool zv_DXFParser::CheckHeader(FILE* file) {
  std::string line;
  bool face = false;
  while (GetLine(file, &line, kLine)) {
    LowerCase(&line);
    if (holds(line, "3dface")) {
      face = true;
      break;
    }
  }
  if (!face) return false;
  while (GetLine(file, &line, kLine)) {
    LowerCase(&line);
    if (!holds(line, "10")) continue;
    // The second line after it must hold "20", the second after that "30".
    for (const char* code : {"20", "30"}) {
      if (!GetLine(file, &line, kLine) || !GetLine(file, &line, kLine)) return false;
      LowerCase(&line);
      if (!holds(line, code)) return false;
    }
    return true;
  }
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

void zv_DXFParser::ReadFaces(FILE* file, FaceState* state) {
  bool inFace = false;
  std::string line;
  std::string value;
  while (GetLine(file, &line, kLine)) {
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
    for (int corner = 0; corner < 4; ++corner) {
      int axis = 0;
      while (axis < 3 && !holds(line, kCornerCodes[corner][axis])) ++axis;
      if (axis == 3) continue;
      std::string rest = value;
      const double coordinate = StrToDouble(PopToken(&rest, std::string()));
      zv_Vector& v = state->corners[corner];
      (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = coordinate;
      if (corner == 3) state->fourth = true;
      break;
    }
  }
}

bool zv_DXFParser::ReadDXFFile(std::string fileName, bool solid) {
  if (!m_target) return false;
  File file = OpenRead(fileName);
  if (!file) return false;
  if (!CheckHeader(file.get())) return false;
  std::rewind(file.get());
  FaceState state;
  state.solid = solid;
  ReadFaces(file.get(), &state);
  file.reset();
  m_target->Init();
  return m_target->MakeMesh(&state.vertices, &state.faces, nullptr, solid);
}
