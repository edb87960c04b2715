#include "format/zv_SRFParser.h"

#include "base/zv_ErrorQueue.h"

zv_SRFParser::zv_SRFParser() = default;

zv_SRFParser::~zv_SRFParser() = default;

bool zv_SRFParser::CheckHeader(FILE* file) {
  std::string line;
  if (!GetLine(file, &line, 499)) return false;
  return line.find("SURF") != std::string::npos;
}

bool zv_SRFParser::ReadVertices(FILE* file, std::vector<zv_Vector>* vertices) {
  vertices->clear();
  std::string line;
  int limit = 1022;
  while (GetLine(file, &line, limit)) {
    limit = 510;
    std::string rest = line;
    const std::string first = PopToken(&rest, std::string());
    if (first != "V") return first == "F";
    vertices->push_back(PopVector(&rest));
  }
  return false;
}

bool zv_SRFParser::ReadFaces(FILE* file, int largest, std::vector<std::vector<int>>* faces) {
  faces->clear();
  // The "F" line that ended the vertex list has opened the first face.
  bool open = true;
  std::vector<int> face;
  std::string line;
  while (GetLine(file, &line, 1022)) {
    const std::string first = PopToken(&line, std::string());
    if (first == "F") {
      if (open) {
        zv_ReportPrintf("Error Code 1");
        return false;
      }
      open = true;
      face.clear();
    } else if (first == "E") {
      if (open) {
        faces->push_back(face);
        open = false;
      }
    } else if (first == "V" && open) {
      for (std::string token = PopToken(&line, std::string()); !token.empty();
           token = PopToken(&line, std::string())) {
        const int index = StrToInt(token);
        if (index < 0 || index > largest) return false;
        face.push_back(index + 1);
      }
    }
  }
  return true;
}

bool zv_SRFParser::ReadSRFFile(std::string fileName) {
  if (!m_target) return false;
  m_target->Init();
  File file = OpenRead(fileName);
  if (!file) return false;
  std::vector<zv_Vector> vertices;
  std::vector<std::vector<int>> faces;
  if (!CheckHeader(file.get())) return false;
  if (!ReadVertices(file.get(), &vertices)) return false;
  if (!ReadFaces(file.get(), static_cast<int>(vertices.size()) - 1, &faces)) return false;
  file.reset();
  return m_target->MakeMesh(&vertices, &faces, nullptr, true);
}
