/*
 * Reads the model in two passes over one open stream and builds the mesh only when both succeed.
 * ReadVertices goes first, from just after the header, and fills a map from each "Posn" line to
 * its mesh vertex. The stream is then rewound and ReadPolygons reads from the top, translating
 * file indices through the finished map. Both passes look for words anywhere in a line and skip
 * lines outside their chunk.
 */
#include "format/zv_RDSParser.h"

#include <cerrno>
#include <string_view>

#include "format/zv_ReadReport.h"
#include "math/zv_HeapBase.h"

namespace {

// The same limit must go to GetLine and to zv_LineCount::take, which compares a piece's length
// with it to tell whether the piece ended its line.
constexpr int kLine = 510;

bool contains(const std::string& line, const char* word) {
  return line.find(word) != std::string::npos;
}

}  // namespace

zv_RDSParser::zv_RDSParser() = default;

zv_RDSParser::~zv_RDSParser() = default;

bool zv_RDSParser::ReadVertices(FILE* file, bool solid, std::vector<zv_Vector>* vertices,
                                std::vector<int>* vertexMap, int* badLine) {
  // Nesting level in the chunk: "Vrts" sets 1, "VerS" adds one, a closing line takes one away.
  // Vrts, VerS, Posn, }, } gives 1, 2, 2, 1, 0, and 0 ends the chunk.
  int depth = 0;
  bool inChunk = false;
  int groupBase = 0;
  zv_HeapBase<zv_Vector> distinct;
  zv_LineCount lines;
  // ReadRDSFile has already consumed this line, so it is counted by hand to keep reported line
  // numbers right.
  lines.take(std::string_view("\n"), kLine);  // the header line
  std::string line;
  while (GetLine(file, &line, kLine)) {
    lines.take(line, kLine);
    if (!inChunk) {
      if (contains(line, "Vrts")) {
        inChunk = true;
        depth = 1;
      } else if (contains(line, "vmda")) {
        // The base and the set must change together: ids restart at 1 when the set is cleared, so
        // they need a new offset into vertices.
        groupBase = static_cast<int>(vertices->size());
        distinct.clear();
      }
      continue;
    }
    if (contains(line, "VerS")) {
      ++depth;
    } else if (contains(line, "Posn")) {
      // Three numbers from the line's first number character on.
      const size_t at = line.find_first_of("0123456789-.");
      // substr would throw for npos; an empty rest makes PopVector fail instead, so the line is
      // reported.
      std::string rest = at == std::string::npos ? std::string() : line.substr(at);
      zv_Vector v;
      if (!zv_ReadReport::PopVector(&rest, &v)) {
        *badLine = lines.current();
        return false;
      }
      if (solid) {
        // Ids in the group's set count from 1 within the group.
        const int id = distinct.getID(v);
        const int index = groupBase + id - 1;
        // An index equal to the size means a position new to the group. With 8 vertices before the
        // group, id 1 gives index 8 and is appended; when id 1 comes again the size is 9 and
        // nothing is added.
        if (index == static_cast<int>(vertices->size())) vertices->push_back(v);
        // Repeated positions get an entry too, since polygon indices count "Posn" lines and not
        // merged vertices.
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
  return true;
}

// Reports its own failures, unlike ReadVertices, which hands the bad line to its caller. The
// stream must stand at its start, because the header is counted here as an ordinary line.
bool zv_RDSParser::ReadPolygons(FILE* file, const std::vector<int>& vertexMap,
                                std::vector<std::vector<int>>* faces,
                                std::vector<int>* faceLines) {
  const zv_ReadReport report("zv_RDSParser", "ReadRDSFile");
  const long long mapSize = static_cast<long long>(vertexMap.size());
  bool inChunk = false;
  // No face can have -1 corners, so a "Pgon" before any "PgSz" fails the count check. A size stays
  // in force until the next "PgSz".
  long long size = -1;
  int sizeLine = 0;  // the line that set the size
  zv_LineCount lines;
  std::string line;
  while (GetLine(file, &line, kLine)) {
    lines.take(line, kLine);
    if (!inChunk) {
      if (contains(line, "Pgns")) inChunk = true;
      continue;
    }
    const size_t pgsz = line.find("PgSz");
    if (pgsz != std::string::npos) {
      std::string rest = TextFrom(line, pgsz + 5);
      int value = 0;
      if (!zv_ReadReport::PopInt(&rest, &value))
        return report.fail(zv_ReadReport::kNumber, lines.current());
      size = value;
      sizeLine = lines.current();
      continue;
    }
    const size_t pgon = line.find("Pgon");
    if (pgon != std::string::npos) {
      // Comma-separated indices from the second character after the word.
      // Each index is the number at the start of its piece: what follows its
      // digits is ignored, as files close the list with a ";" or put the
      // chunk's "}" on the same line.
      const std::string list = TextFrom(line, pgon + 5);
      std::vector<int> face;
      size_t piece = 0;
      while (true) {
        const size_t comma = list.find(',', piece);
        const size_t end = comma == std::string::npos ? list.size() : comma;
        int index = 0;
        // "0,1,2;" yields 0, 1 and 2. An empty piece, as in "0,,2", has no digit and is refused.
        if (!zv_ReadReport::ToLeadingInt(std::string_view(list).substr(piece, end - piece), &index))
          return report.fail(zv_ReadReport::kNumber, lines.current());
        if (index < 0 || index >= mapSize) return report.fail(zv_ReadReport::kID, lines.current());
        // Map entries count from 0, while the ids in a face count from 1.
        face.push_back(vertexMap[static_cast<size_t>(index)] + 1);
        if (comma == std::string::npos) break;
        piece = comma + 1;
      }
      // The size names the line that set it; before any "PgSz" the "Pgon" line.
      if (static_cast<long long>(face.size()) != size)
        return report.fail(zv_ReadReport::kCount, sizeLine > 0 ? sizeLine : lines.current());
      faces->push_back(std::move(face));
      // Kept in step with faces, so that failMesh can find the line of a refused face by its
      // index.
      faceLines->push_back(lines.current());
      continue;
    }
    if (contains(line, "}")) inChunk = false;
  }
  return true;
}

bool zv_RDSParser::ReadRDSFile(std::string fileName, bool solid) {
  const zv_ReadReport report("zv_RDSParser", "ReadRDSFile");
  if (!m_target) return report.fail(zv_ReadReport::kNoTarget);
  File file = OpenRead(fileName);
  if (!file) return report.failOpen(fileName, errno);
  std::string header;
  if (!GetLine(file.get(), &header, 254)) return report.failHeader(file.get(), false);
  if (header.compare(0, 3, "3DC") != 0) return report.failHeader(file.get(), true);
  std::vector<zv_Vector> vertices;
  std::vector<int> vertexMap;
  std::vector<std::vector<int>> faces;
  std::vector<int> faceLines;
  int badLine = 0;
  if (!ReadVertices(file.get(), solid, &vertices, &vertexMap, &badLine))
    return report.fail(zv_ReadReport::kNumber, badLine);
  // Starting over lets the polygon chunk stand before or after the vertex chunk, and the index
  // check needs the complete map.
  std::rewind(file.get());
  if (!ReadPolygons(file.get(), vertexMap, &faces, &faceLines)) return false;
  file.reset();
  m_target->Init();
  if (!m_target->MakeMesh(&vertices, &faces, nullptr, solid)) {
    // Merging may have renumbered the vertices, so a refused one is traced back to its first
    // "Posn" line.
    const std::vector<int> places = zv_ReadReport::FirstPlaces(vertexMap, vertices.size());
    return report.failMesh(*m_target, &faceLines, &places);
  }
  return true;
}
