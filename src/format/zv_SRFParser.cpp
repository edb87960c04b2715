/*
 * Turns a text surface file into one mesh on the target, in a single forward pass over one open
 * file. ReadSRFFile runs CheckHeader, ReadVertices and ReadFaces in that order, and each continues
 * at the position where the one before stopped, so none can be reordered or repeated without a
 * rewind. Vertices and faces collect in local lists, and MakeMesh is reached only when all three
 * steps succeed.
 */
#include "format/zv_SRFParser.h"

#include <cerrno>

#include "base/zv_ErrorQueue.h"
#include "format/zv_ReadReport.h"

namespace {

using Report = zv_ReadReport;

}  // namespace

zv_SRFParser::zv_SRFParser() = default;

zv_SRFParser::~zv_SRFParser() = default;

bool zv_SRFParser::CheckHeader(FILE* file) {
  const Report report("zv_SRFParser", "CheckHeader");
  std::string line;
  if (!GetLine(file, &line, 499)) return report.failHeader(file, false);
  if (line.find("SURF") == std::string::npos) return report.failHeader(file, true);
  return true;
}

bool zv_SRFParser::ReadVertices(FILE* file, std::vector<zv_Vector>* vertices) {
  const Report report("zv_SRFParser", "ReadVertices");
  vertices->clear();
  std::string line;
  int limit = 1022;
  while (GetLine(file, &line, limit)) {
    limit = 510;
    std::string rest = line;
    const std::string first = PopToken(&rest, std::string());
    // This line is now consumed, so ReadFaces never sees it and has to start with a face already
    // open.
    if (first == "F") return true;
    if (first != "V") return report.fail(Report::kSyntax, Report::LineAt(file));
    zv_Vector v;
    if (!Report::PopVector(&rest, &v)) return report.fail(Report::kNumber, Report::LineAt(file));
    vertices->push_back(v);
  }
  return report.fail(Report::kEnd, Report::NextLine(file));
}

bool zv_SRFParser::ReadFaces(FILE* file, int largest, std::vector<std::vector<int>>* faces) {
  const Report report("zv_SRFParser", "ReadFaces");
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
      // An "E" with no open face is passed over; one directly after "F" stores an empty face.
      if (open) {
        faces->push_back(face);
        open = false;
      }
    } else if (first == "V" && open) {
      for (std::string token = PopToken(&line, std::string()); !token.empty();
           token = PopToken(&line, std::string())) {
        int index = 0;
        if (!Report::ToInt(token, &index))
          return report.fail(Report::kNumber, Report::LineAt(file));
        if (index < 0 || index > largest) return report.fail(Report::kID, Report::LineAt(file));
        // Indices become 1-based for MakeMesh: "V 0 1 2" appends 1, 2, 3. The range check above
        // keeps the addition from overflowing.
        face.push_back(index + 1);
      }
    }
  }
  return true;
}

bool zv_SRFParser::ReadSRFFile(std::string fileName) {
  const Report report("zv_SRFParser", "ReadSRFFile");
  if (!m_target) return report.fail(Report::kNoTarget);
  m_target->Init();
  File file = OpenRead(fileName);
  if (!file) return report.failOpen(fileName, errno);
  std::vector<zv_Vector> vertices;
  std::vector<std::vector<int>> faces;
  // Each step reports its own failure.
  if (!CheckHeader(file.get())) return false;
  if (!ReadVertices(file.get(), &vertices)) return false;
  // With 8 vertices the largest index is 7; with none it is -1, so every index fails.
  if (!ReadFaces(file.get(), static_cast<int>(vertices.size()) - 1, &faces)) return false;
  file.reset();
  // The faces' lines are not counted: the message names a face by its number.
  if (!m_target->MakeMesh(&vertices, &faces, nullptr, true)) return report.failMesh(*m_target);
  return true;
}
