#include "format/zv_SMFParser.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// What ends an id: blanks (a carriage return from a Windows file and a tab
// included) and the comma.
bool endsID(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n'; }

// The ids of a face line, in file order. They lie between the "f" and the
// last digit before the first comma after it (or the line's last digit);
// each starts at a digit (anything else on the way, a minus included, is
// skipped) and is read as a decimal integer up to its end.
std::vector<int> faceIDs(const std::string& line, size_t f) {
  std::vector<int> ids;
  const size_t comma = line.find(',', f + 1);
  const size_t scanEnd = comma == std::string::npos ? line.size() : comma;
  size_t last = std::string::npos;
  for (size_t i = f + 1; i < scanEnd; ++i) {
    if (isDigit(line[i])) last = i;
  }
  if (last == std::string::npos) return ids;
  size_t i = f + 1;
  while (i <= last) {
    while (i <= last && !isDigit(line[i])) ++i;
    if (i > last) break;
    size_t end = i;
    while (end < line.size() && !endsID(line[end])) ++end;
    ids.push_back(zv_ParserBase::StrToInt(line.substr(i, end - i)));
    i = end;
  }
  return ids;
}

}  // namespace

zv_SMFParser::zv_SMFParser() = default;

zv_SMFParser::~zv_SMFParser() = default;

bool zv_SMFParser::CheckHeader(FILE* file) {
  bool vertices = false;
  bool faces = false;
  std::string line;
  while (GetLine(file, &line, 499)) {
    if (line.find("#$vertices") != std::string::npos) vertices = true;
    if (line.find("#$faces") != std::string::npos) faces = true;
    if (vertices && faces) return true;
  }
  return false;
}

bool zv_SMFParser::ReadSMFFile(std::string fileName) {
  if (!m_target) return false;
  m_target->Init();
  File file = OpenRead(fileName);
  if (!file) return false;
  if (!CheckHeader(file.get())) return false;

  // Counts: a later line overrides an earlier one, but both must have been
  // positive together on some line.
  std::rewind(file.get());
  int vertexCount = 0;
  int faceCount = 0;
  bool countsSeen = false;
  std::string line;
  while (GetLine(file.get(), &line, 510)) {
    std::string rest = line;
    const std::string first = PopToken(&rest, std::string());
    if (first == "#$vertices") {
      vertexCount = StrToInt(PopToken(&rest, std::string()));
    } else if (first == "#$faces") {
      faceCount = StrToInt(PopToken(&rest, std::string()));
    }
    if (vertexCount > 0 && faceCount > 0) countsSeen = true;
  }
  if (!countsSeen || vertexCount < 0 || faceCount < 0) return false;

  // Vertices: every "v" line, also beyond the announced count.
  std::rewind(file.get());
  std::vector<zv_Vector> vertices;
  while (GetLine(file.get(), &line, 510)) {
    if (PopToken(&line, std::string()) != "v") continue;
    vertices.push_back(PopVector(&line));
  }
  if (vertices.size() < static_cast<size_t>(vertexCount)) return false;

  // Faces, until the announced count is reached. A word beginning with "f"
  // starts a face line; one without any digit names no vertex and is passed
  // over.
  std::rewind(file.get());
  std::vector<std::vector<int>> faces;
  while (faces.size() < static_cast<size_t>(faceCount)) {
    if (!GetLine(file.get(), &line, 254)) return false;
    const size_t f = line.find_first_not_of(" \t");
    if (f == std::string::npos || line[f] != 'f') continue;
    std::vector<int> ids = faceIDs(line, f);
    if (ids.empty()) continue;
    std::reverse(ids.begin(), ids.end());
    faces.push_back(std::move(ids));
  }

  // A file that counts from 0 (or lower) is shifted to count from 1; the
  // shift is taken in 64 bits and every id must then name a vertex.
  long long smallest = LLONG_MAX;
  for (const std::vector<int>& face : faces) {
    for (int id : face) smallest = std::min<long long>(smallest, id);
  }
  const long long shift = smallest < 1 ? 1 - smallest : 0;
  const long long n = static_cast<long long>(vertices.size());
  for (std::vector<int>& face : faces) {
    for (int& id : face) {
      const long long shifted = id + shift;
      if (shifted < 1 || shifted > n) return false;
      id = static_cast<int>(shifted);
    }
  }
  file.reset();
  return m_target->MakeMesh(&vertices, &faces, nullptr, true);
}
