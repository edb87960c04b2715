#include "format/zv_HRCParser.h"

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

bool zv_HRCParser::CheckHeader(FILE* file) {
  std::string line;
  if (!GetLine(file, &line, kLine)) return false;
  return line.compare(0, std::string(kHeader).size(), kHeader) == 0;
}

// Reads up to the first line holding the word and gives the block's count,
// the first token from skip characters after the word's start; the line after
// it (the block's opening brace) is passed over unseen. -1 when no line holds
// the word.
int zv_HRCParser::OpenBlock(FILE* file, const char* word, size_t skip) {
  std::string line;
  while (GetLine(file, &line, kLine)) {
    const size_t at = line.find(word);
    if (at == std::string::npos) continue;
    const int count = StrToInt(tokenFrom(line, at + skip));
    GetLine(file, &line, kLine);
    return count;
  }
  return -1;
}

bool zv_HRCParser::ReadVertices(FILE* file, std::vector<zv_Vector>* vertices) {
  // The count is the first token right after the word.
  const int count = OpenBlock(file, "vertices", 8);
  if (count < 0) return false;
  std::string line;
  while (GetLine(file, &line, kLine)) {
    if (contains(line, "}")) break;
    // A blank line names no vertex.
    if (isBlank(line)) continue;
    // Nine characters after the start of the word; without it, from the
    // line's ninth character.
    const size_t word = line.find("position");
    std::string rest = TextFrom(line, word == std::string::npos ? 8 : word + 9);
    vertices->push_back(PopVector(&rest));
  }
  return vertices->size() == static_cast<size_t>(count);
}

bool zv_HRCParser::ReadPolygons(FILE* file, int vertexCount,
                                std::vector<std::vector<int>>* faces) {
  // The count starts at the second character after the word.
  const int count = OpenBlock(file, "polygons", 9);
  if (count < 0) return false;
  std::string line;
  while (GetLine(file, &line, kLine)) {
    if (contains(line, "}")) break;
    const size_t nodes = line.find("nodes");
    if (nodes == std::string::npos) continue;
    const int corners = StrToInt(tokenFrom(line, nodes + 6));
    // The node block's opening brace.
    if (!GetLine(file, &line, kLine)) return false;
    std::vector<int> face;
    bool closed = false;
    while (GetLine(file, &line, kLine)) {
      if (contains(line, "}")) {
        closed = true;
        break;
      }
      const size_t vertex = line.find("vertex");
      if (vertex == std::string::npos) continue;
      // The file counts from 0; taken in 64 bits, so the largest int cannot wrap.
      const long long id = static_cast<long long>(StrToInt(tokenFrom(line, vertex + 7))) + 1;
      if (id < 1 || id > vertexCount) return false;
      face.push_back(static_cast<int>(id));
    }
    if (!closed) return false;
    if (face.size() != static_cast<size_t>(corners) || corners < 0) return false;
    faces->push_back(std::move(face));
  }
  return faces->size() == static_cast<size_t>(count);
}

bool zv_HRCParser::ReadHRCFile(std::string fileName) {
  if (!m_target) return false;
  File file = OpenRead(fileName);
  if (!file) return false;
  if (!CheckHeader(file.get())) return false;
  std::vector<zv_Vector> vertices;
  std::vector<std::vector<int>> faces;
  if (!ReadVertices(file.get(), &vertices)) return false;
  if (!ReadPolygons(file.get(), static_cast<int>(vertices.size()), &faces)) return false;
  file.reset();
  m_target->Init();
  return m_target->MakeMesh(&vertices, &faces, nullptr, true);
}
