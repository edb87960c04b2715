#include "format/zv_HRCParser.h"

#include <cerrno>

#include "format/zv_ReadReport.h"

namespace {

constexpr int kLine = 510;
constexpr const char* kHeader = "HRCH: Softimage 4D Creative Environment";

// The first token of the line from position at on.
std::string tokenFrom(const std::string& line, size_t at) {
  std::string rest = zv_ParserBase::TextFrom(line, at);
  return zv_ParserBase::PopToken(&rest, std::string());
}

bool contains(const std::string& line, const char* word) {
  return line.find(word) != std::string::npos;
}

bool isBlank(const std::string& line) { return line.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

zv_HRCParser::zv_HRCParser() = default;

zv_HRCParser::~zv_HRCParser() = default;

bool zv_HRCParser::next(FILE* file, std::string* line, zv_LineCount* lines) {
  if (!GetLine(file, line, kLine)) return false;
  lines->take(*line, kLine);
  return true;
}

bool zv_HRCParser::fail(int code, int line) {
  return zv_ReadReport("zv_HRCParser", "ReadHRCFile")
      .fail(static_cast<zv_ReadReport::Code>(code), line);
}

// Reads up to the first line holding the word and gives the block's count,
// the first token from skip characters after the word's start; the line after
// it (the block's opening brace) is passed over unseen. False when no line
// holds the word (the file ended) or the count is not a number; countLine is
// the count's line.
bool zv_HRCParser::OpenBlock(FILE* file, zv_LineCount* lines, const char* word, size_t skip,
                             int* count, int* countLine) {
  std::string line;
  while (next(file, &line, lines)) {
    const size_t at = line.find(word);
    if (at == std::string::npos) continue;
    *countLine = lines->current();
    if (!zv_ReadReport::ToInt(tokenFrom(line, at + skip), count))
      return fail(zv_ReadReport::kNumber, *countLine);
    next(file, &line, lines);
    return true;
  }
  return fail(zv_ReadReport::kEnd, lines->next());
}

bool zv_HRCParser::ReadVertices(FILE* file, zv_LineCount* lines, std::vector<zv_Vector>* vertices) {
  // The count is the first token right after the word.
  int count = 0, countLine = 0;
  if (!OpenBlock(file, lines, "vertices", 8, &count, &countLine)) return false;
  std::string line;
  while (next(file, &line, lines)) {
    if (contains(line, "}")) break;
    // A blank line names no vertex.
    if (isBlank(line)) continue;
    // Nine characters after the start of the word; without it, from the
    // line's ninth character.
    const size_t word = line.find("position");
    std::string rest = TextFrom(line, word == std::string::npos ? 8 : word + 9);
    zv_Vector v;
    if (!zv_ReadReport::PopVector(&rest, &v)) return fail(zv_ReadReport::kNumber, lines->current());
    vertices->push_back(v);
  }
  if (vertices->size() != static_cast<size_t>(count)) return fail(zv_ReadReport::kCount, countLine);
  return true;
}

bool zv_HRCParser::ReadPolygons(FILE* file, zv_LineCount* lines, int vertexCount,
                                std::vector<std::vector<int>>* faces,
                                std::vector<int>* faceLines) {
  // The count starts at the second character after the word.
  int count = 0, countLine = 0;
  if (!OpenBlock(file, lines, "polygons", 9, &count, &countLine)) return false;
  std::string line;
  while (next(file, &line, lines)) {
    if (contains(line, "}")) break;
    const size_t nodes = line.find("nodes");
    if (nodes == std::string::npos) continue;
    const int nodesLine = lines->current();
    int corners = 0;
    if (!zv_ReadReport::ToInt(tokenFrom(line, nodes + 6), &corners))
      return fail(zv_ReadReport::kNumber, nodesLine);
    // The node block's opening brace.
    if (!next(file, &line, lines)) return fail(zv_ReadReport::kEnd, lines->next());
    std::vector<int> face;
    bool closed = false;
    while (next(file, &line, lines)) {
      if (contains(line, "}")) {
        closed = true;
        break;
      }
      const size_t vertex = line.find("vertex");
      if (vertex == std::string::npos) continue;
      int index = 0;
      if (!zv_ReadReport::ToInt(tokenFrom(line, vertex + 7), &index))
        return fail(zv_ReadReport::kNumber, lines->current());
      // The file counts from 0; taken in 64 bits, so the largest int cannot wrap.
      const long long id = static_cast<long long>(index) + 1;
      if (id < 1 || id > vertexCount) return fail(zv_ReadReport::kID, lines->current());
      face.push_back(static_cast<int>(id));
    }
    if (!closed) return fail(zv_ReadReport::kEnd, lines->next());
    if (face.size() != static_cast<size_t>(corners) || corners < 0)
      return fail(zv_ReadReport::kCount, nodesLine);
    faces->push_back(std::move(face));
    faceLines->push_back(nodesLine);
  }
  if (faces->size() != static_cast<size_t>(count)) return fail(zv_ReadReport::kCount, countLine);
  return true;
}

bool zv_HRCParser::ReadHRCFile(std::string fileName) {
  const zv_ReadReport report("zv_HRCParser", "ReadHRCFile");
  if (!m_target) return report.fail(zv_ReadReport::kNoTarget);
  File file = OpenRead(fileName);
  if (!file) return report.failOpen(fileName, errno);
  zv_LineCount lines;
  std::string header;
  if (!next(file.get(), &header, &lines)) return report.failHeader(file.get(), false);
  if (header.compare(0, std::string(kHeader).size(), kHeader) != 0)
    return report.failHeader(file.get(), true);
  std::vector<zv_Vector> vertices;
  std::vector<std::vector<int>> faces;
  std::vector<int> faceLines;
  if (!ReadVertices(file.get(), &lines, &vertices)) return false;
  if (!ReadPolygons(file.get(), &lines, static_cast<int>(vertices.size()), &faces, &faceLines))
    return false;
  file.reset();
  m_target->Init();
  if (!m_target->MakeMesh(&vertices, &faces, nullptr, true))
    return report.failMesh(*m_target, &faceLines);
  return true;
}
