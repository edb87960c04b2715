#include "format/zv_RDSParser.h"

#include <climits>
#include <cstdlib>

#include "math/zv_HeapBase.h"

namespace {

constexpr int kLine = 510;

bool contains(const std::string& line, const char* word) {
  return line.find(word) != std::string::npos;
}

// The number at the start of a piece (blanks before it skipped), clamped to
// the int range; a piece without one gives 0.
long long leadingInteger(const char* piece) {
  const long long value = std::strtoll(piece, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return value;
}

}  // namespace

zv_RDSParser::zv_RDSParser() = default;

zv_RDSParser::~zv_RDSParser() = default;

bool zv_RDSParser::CheckHeader(FILE* file) {
  std::string line;
  if (!GetLine(file, &line, 254)) return false;
  return line.compare(0, 3, "3DC") == 0;
}

void zv_RDSParser::ReadVertices(FILE* file, bool solid, std::vector<zv_Vector>* vertices,
                                std::vector<int>* vertexMap) {
  int depth = 0;
  bool inChunk = false;
  int groupBase = 0;
  zv_HeapBase<zv_Vector> distinct;
  std::string line;
  while (GetLine(file, &line, kLine)) {
    if (!inChunk) {
      if (contains(line, "Vrts")) {
        inChunk = true;
        depth = 1;
      } else if (contains(line, "vmda")) {
        groupBase = static_cast<int>(vertices->size());
        distinct.clear();
      }
      continue;
    }
    if (contains(line, "VerS")) {
      ++depth;
    } else if (contains(line, "Posn")) {
      // A "Posn" line without any number character gives the origin.
      const size_t at = line.find_first_of("0123456789-.");
      std::string rest = at == std::string::npos ? std::string() : line.substr(at);
      const zv_Vector v = PopVector(&rest);
      if (solid) {
        // Ids in the group's set count from 1 within the group.
        const int id = distinct.getID(v);
        const int index = groupBase + id - 1;
        if (index == static_cast<int>(vertices->size())) vertices->push_back(v);
        vertexMap->push_back(index);
      } else {
        vertexMap->push_back(static_cast<int>(vertices->size()));
        vertices->push_back(v);
      }
    } else if (contains(line, "}")) {
      --depth;
    }
    if (depth == 0) inChunk = false;
  }
}

bool zv_RDSParser::ReadPolygons(FILE* file, const std::vector<int>& vertexMap,
                                std::vector<std::vector<int>>* faces) {
  const long long mapSize = static_cast<long long>(vertexMap.size());
  bool inChunk = false;
  long long size = -1;
  std::string line;
  while (GetLine(file, &line, kLine)) {
    if (!inChunk) {
      if (contains(line, "Pgns")) inChunk = true;
      continue;
    }
    const size_t pgsz = line.find("PgSz");
    if (pgsz != std::string::npos) {
      std::string rest = TextFrom(line, pgsz + 5);
      size = StrToInt(PopToken(&rest, std::string()));
      continue;
    }
    const size_t pgon = line.find("Pgon");
    if (pgon != std::string::npos) {
      // Comma-separated indices from the second character after the word.
      const std::string list = TextFrom(line, pgon + 5);
      std::vector<int> face;
      size_t piece = 0;
      while (true) {
        const long long index = leadingInteger(list.c_str() + piece);
        if (index < 0 || index >= mapSize) return false;
        face.push_back(vertexMap[static_cast<size_t>(index)] + 1);
        const size_t comma = list.find(',', piece);
        if (comma == std::string::npos) break;
        piece = comma + 1;
      }
      if (static_cast<long long>(face.size()) != size) return false;
      faces->push_back(std::move(face));
      continue;
    }
    if (contains(line, "}")) inChunk = false;
  }
  return true;
}

bool zv_RDSParser::ReadRDSFile(std::string fileName, bool solid) {
  if (!m_target) return false;
  File file = OpenRead(fileName);
  if (!file) return false;
  if (!CheckHeader(file.get())) return false;
  std::vector<zv_Vector> vertices;
  std::vector<int> vertexMap;
  std::vector<std::vector<int>> faces;
  ReadVertices(file.get(), solid, &vertices, &vertexMap);
  std::rewind(file.get());
  if (!ReadPolygons(file.get(), vertexMap, &faces)) return false;
  file.reset();
  m_target->Init();
  return m_target->MakeMesh(&vertices, &faces, nullptr, solid);
}
