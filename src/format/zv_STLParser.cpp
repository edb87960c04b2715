#include "zv_STLParser.h"

#include <vector>

#include "zv_HeapBase.h"

zv_STLParser::zv_STLParser() = default;

zv_STLParser::~zv_STLParser() = default;

bool zv_STLParser::CheckHeader(FILE* file) {
  std::string line;
  if (!GetLine(file, &line, 510)) return false;
  LowerCase(&line);
  return line.find("solid") != std::string::npos;
}

bool zv_STLParser::ReadSTLFile(std::string fileName, bool solid, double /*unused*/) {
  if (!m_target) return false;
  m_target->Init();
  File file = OpenRead(fileName);
  if (!file) return false;
  if (!CheckHeader(file.get())) return false;

  std::vector<zv_Vector> vertices;
  std::vector<std::vector<int>> faces;
  std::vector<int> face;
  zv_HeapBase<zv_Vector> distinct;
  bool inLoop = false;
  std::string line;
  while (GetLine(file.get(), &line, 510)) {
    LowerCase(&line);
    if (line.find("outer") != std::string::npos) {
      if (inLoop) return false;
      inLoop = true;
      face.clear();
    } else if (line.find("endloop") != std::string::npos) {
      if (!inLoop) return false;
      faces.push_back(face);
      inLoop = false;
    } else if (inLoop) {
      const size_t word = line.find("vertex");
      if (word == std::string::npos) continue;
      // The word and the one character after it are skipped.
      std::string rest = TextFrom(line, word + 7);
      const double x = StrToDouble(PopToken(&rest, std::string()));
      const double y = StrToDouble(PopToken(&rest, std::string()));
      const double z = StrToDouble(PopToken(&rest, std::string()));
      const zv_Vector v(x, y, z);
      if (solid) {
        const int id = distinct.getID(v);
        if (id > static_cast<int>(vertices.size())) vertices.push_back(v);
        face.push_back(id);
      } else {
        vertices.push_back(v);
        face.push_back(static_cast<int>(vertices.size()));
      }
    }
  }
  if (inLoop) return false;
  file.reset();
  return m_target->MakeMesh(&vertices, &faces, nullptr, solid);
}
