#include "format/zv_SMFParser.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "format/zv_ReadReport.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// What ends an id: blanks (a carriage return from a Windows file and a tab
// included) and the comma.
bool endsID(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n'; }

// The ids of a face line, in file order. They lie between the "f" and the
// last digit before the first comma after it (or the line's last digit);
// each starts at a digit (anything else on the way, a minus included, is
// skipped) and runs up to the next blank or comma. An id is the number its
// digits make: text after them is ignored, as files written for other
// readers put texture and normal ids there ("f 1/7 2/8 3/9") and some end a
// line with a ";".
void faceIDs(const std::string& line, size_t f, std::vector<int>* ids) {
  const size_t comma = line.find(',', f + 1);
  const size_t scanEnd = comma == std::string::npos ? line.size() : comma;
  size_t last = std::string::npos;
  for (size_t i = f + 1; i < scanEnd; ++i) {
    if (isDigit(line[i])) last = i;
  }
  if (last == std::string::npos) return;
  size_t i = f + 1;
  while (i <= last) {
    while (i <= last && !isDigit(line[i])) ++i;
    if (i > last) break;
    size_t end = i;
    while (end < line.size() && !endsID(line[end])) ++end;
    // It starts at a digit, so it always has a number.
    int id = 0;
    zv_ReadReport::ToLeadingInt(std::string_view(line).substr(i, end - i), &id);
    ids->push_back(id);
    i = end;
  }
}

}  // namespace

zv_SMFParser::zv_SMFParser() = default;

zv_SMFParser::~zv_SMFParser() = default;

bool zv_SMFParser::ReadSMFFile(std::string fileName) {
  const zv_ReadReport report("zv_SMFParser", "ReadSMFFile");
  if (!m_target) return report.fail(zv_ReadReport::kNoTarget);
  m_target->Init();
  File file = OpenRead(fileName);
  if (!file) return report.failOpen(fileName, errno);
  if (zv_ReadReport::IsEmpty(file.get())) return report.fail(zv_ReadReport::kEmpty);

  // Header: lines until one holding "#$vertices" and one holding "#$faces"
  // have been seen.
  zv_LineCount count;
  std::string line;
  {
    bool vertices = false;
    bool faces = false;
    while (!(vertices && faces) && GetLine(file.get(), &line, 499)) {
      count.take(line, 499);
      if (line.find("#$vertices") != std::string::npos) vertices = true;
      if (line.find("#$faces") != std::string::npos) faces = true;
    }
    if (count.current() == 0) return report.failHeader(file.get(), false);
    if (!(vertices && faces)) return report.failHeader(file.get(), true);
  }

  // Counts: a later line overrides an earlier one, but both must have been
  // positive together on some line. Each names the line it came from.
  std::rewind(file.get());
  count.restart();
  int vertexCount = 0, vertexLine = 0;
  int faceCount = 0, faceLine = 0;
  bool countsSeen = false;
  while (GetLine(file.get(), &line, 510)) {
    count.take(line, 510);
    std::string rest = line;
    const std::string first = PopToken(&rest, std::string());
    int* target = first == "#$vertices" ? &vertexCount : first == "#$faces" ? &faceCount : nullptr;
    if (target) {
      if (!zv_ReadReport::PopInt(&rest, target))
        return report.fail(zv_ReadReport::kNumber, count.current());
      (target == &vertexCount ? vertexLine : faceLine) = count.current();
    }
    if (vertexCount > 0 && faceCount > 0) countsSeen = true;
  }
  if (!countsSeen || vertexCount < 0 || faceCount < 0)
    return report.fail(zv_ReadReport::kCount, vertexCount <= 0 ? vertexLine : faceLine);

  // Vertices: every "v" line, also beyond the announced count.
  std::rewind(file.get());
  count.restart();
  std::vector<zv_Vector> vertices;
  while (GetLine(file.get(), &line, 510)) {
    count.take(line, 510);
    if (PopToken(&line, std::string()) != "v") continue;
    zv_Vector v;
    if (!zv_ReadReport::PopVector(&line, &v))
      return report.fail(zv_ReadReport::kNumber, count.current());
    vertices.push_back(v);
  }
  if (vertices.size() < static_cast<size_t>(vertexCount))
    return report.fail(zv_ReadReport::kCount, vertexLine);

  // Faces, until the announced count is reached. A word beginning with "f"
  // starts a face line; one without any digit names no vertex and is passed
  // over.
  std::rewind(file.get());
  count.restart();
  std::vector<std::vector<int>> faces;
  std::vector<int> lines;  // the line of each face
  while (faces.size() < static_cast<size_t>(faceCount)) {
    if (!GetLine(file.get(), &line, 254)) return report.fail(zv_ReadReport::kCount, faceLine);
    count.take(line, 254);
    const size_t f = line.find_first_not_of(" \t");
    if (f == std::string::npos || line[f] != 'f') continue;
    std::vector<int> ids;
    faceIDs(line, f, &ids);
    if (ids.empty()) continue;
    std::reverse(ids.begin(), ids.end());
    faces.push_back(std::move(ids));
    lines.push_back(count.current());
  }

  // A file that counts from 0 (or lower) is shifted to count from 1; the
  // shift is taken in 64 bits and every id must then name a vertex.
  long long smallest = LLONG_MAX;
  for (const std::vector<int>& face : faces) {
    for (int id : face) smallest = std::min<long long>(smallest, id);
  }
  const long long shift = smallest < 1 ? 1 - smallest : 0;
  const long long n = static_cast<long long>(vertices.size());
  for (size_t k = 0; k < faces.size(); ++k) {
    for (int& id : faces[k]) {
      const long long shifted = id + shift;
      if (shifted < 1 || shifted > n) return report.fail(zv_ReadReport::kID, lines[k]);
      id = static_cast<int>(shifted);
    }
  }
  file.reset();
  if (!m_target->MakeMesh(&vertices, &faces, nullptr, true))
    return report.failMesh(*m_target, &lines);
  return true;
}
