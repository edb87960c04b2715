#include "format/zv_VRMLParser.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string_view>
#include <utility>

#include "format/zv_ReadReport.h"

namespace {

constexpr int kLine = 510;
constexpr const char* kNumberChars = "-.0123456789";
constexpr size_t kNone = std::string_view::npos;

// A set of characters as a table: the lists of points and indices are
// walked with such sets character by character, and a look-up costs less
// than a search of the set for every character.
class CharSet {
public:
  constexpr explicit CharSet(const char* set) : m_in() {
    for (; *set; ++set) m_in[static_cast<unsigned char>(*set)] = true;
  }
  bool has(char c) const { return m_in[static_cast<unsigned char>(c)]; }

private:
  bool m_in[256];
};

constexpr CharSet kNumbers(kNumberChars);
constexpr CharSet kLineEnds("\n\r");
constexpr CharSet kCommaOrClose(",]");
constexpr CharSet kCloseOrLineEnd("]\n\r");
// A "}" ends an entry as a blank does: VRML lets a bracket touch the number
// before it.
constexpr CharSet kEntryEnds(", \t\r\n}");

// The position of the first character of the set (or the character c) in
// view at or after from, or the view's end.
size_t findIn(std::string_view view, const CharSet& set, size_t from) {
  for (size_t at = from; at < view.size(); ++at) {
    if (set.has(view[at])) return at;
  }
  return view.size();
}

size_t findIn(std::string_view view, char c, size_t from) {
  const size_t at = view.find(c, from);
  return at == kNone ? view.size() : at;
}

// The braces of the text: for every "{" in order, the position of the "}"
// that closes it, or none when the text ends first.
std::vector<std::pair<size_t, size_t>> matchBraces(const std::string& text) {
  std::vector<std::pair<size_t, size_t>> braces;
  std::vector<size_t> open;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      open.push_back(braces.size());
      braces.emplace_back(i, kNone);
    } else if (text[i] == '}' && !open.empty()) {
      braces[open.back()].second = i;
      open.pop_back();
    }
  }
  return braces;
}

// The values of a material field: the tokens of the rest of its line after
// the name and the one character that follows it. A value the line does not
// give takes the field's default; one it gives must be a number. False for
// one that is not, with at its position.
bool fieldValues(const std::string& text, size_t begin, size_t end, const char* name, float* values,
                 int count, size_t* at) {
  const int found =
      zv_ParserBase::FindWordIn(text, name, static_cast<int>(begin), static_cast<int>(end));
  if (found < 0) return true;
  // The skipped character never reaches past the field's own line.
  const std::string_view view(text.data(), end);
  const size_t lineEnd = findIn(view, '\n', static_cast<size_t>(found));
  const size_t from =
      std::min(lineEnd, static_cast<size_t>(found) + std::string_view(name).size() + 1);
  std::string rest = text.substr(from, lineEnd - from);
  // VRML lets a "}" or "]" touch the number before it ("shininess 0.5}"):
  // the number ends there, and the bracket is a token of its own, as it is
  // after a blank.
  static const std::string kBrackets = "}]";
  for (int i = 0; i < count; ++i) {
    const std::string token = zv_ParserBase::PopToken(&rest, kBrackets);
    if (token.empty()) continue;
    if (!zv_ReadReport::ToFloat(token, &values[i])) {
      *at = static_cast<size_t>(found);
      return false;
    }
  }
  return true;
}

// Whether a field "coord" of the shape's text [begin, end) is a USE of
// another node, the word after it "USE".
bool coordIsUse(const std::string& text, size_t begin, size_t end) {
  for (int at = zv_ParserBase::FindWordIn(text, "coord", static_cast<int>(begin),
                                          static_cast<int>(end));
       at >= 0; at = zv_ParserBase::FindWordIn(text, "coord", at + 1, static_cast<int>(end))) {
    std::string_view rest(text.data() + at + 5, end - static_cast<size_t>(at) - 5);
    if (zv_ParserBase::PopWord(&rest) == "USE") return true;
  }
  return false;
}

}  // namespace

zv_VRMLParser::zv_VRMLParser() = default;

zv_VRMLParser::~zv_VRMLParser() = default;

std::string zv_VRMLParser::ReadWholeFile(FILE* file, std::vector<LineStart>* starts) {
  std::string text;
  bool inside = false;
  bool braceSeen = false;
  long long depth = 0;
  zv_LineCount lines;
  std::string line;
  while (GetLine(file, &line, kLine)) {
    lines.take(line, kLine);
    // A comment goes; the line keeps its line feed.
    const size_t hash = line.find('#');
    if (hash != std::string::npos) {
      const bool terminated = line.back() == '\n';
      line.erase(hash);
      if (terminated) line += '\n';
    }
    if (FindWord(line, "Shape", 0) >= 0) {
      inside = true;
      braceSeen = false;
      depth = 0;
    }
    if (!inside) continue;
    if (starts->empty() || starts->back().line != lines.current())
      starts->push_back({text.size(), lines.current()});
    text += line;
    const int opens = CountChars(line, "{");
    const int closes = CountChars(line, "}");
    if (opens > 0) {
      braceSeen = true;
      depth += opens;
    }
    depth -= closes;
    if (braceSeen && depth < 1) inside = false;
  }
  return text;
}

int zv_VRMLParser::LineOf(const std::vector<LineStart>& starts, size_t at) {
  const auto after =
      std::upper_bound(starts.begin(), starts.end(), at,
                       [](size_t offset, const LineStart& start) { return offset < start.offset; });
  return after == starts.begin() ? 0 : std::prev(after)->line;
}

bool zv_VRMLParser::Fail(Mesh* mesh, int code, size_t at) {
  mesh->failCode = code;
  mesh->failAt = at;
  return false;
}

bool zv_VRMLParser::ReadMaterial(const std::string& text, size_t begin, size_t end, Mesh* mesh,
                                 int* materialID) {
  *materialID = -1;
  const int at = FindWordIn(text, "Material", static_cast<int>(begin), static_cast<int>(end));
  if (at < 0) return true;
  const size_t from = static_cast<size_t>(at);
  float ambient = 0.2f;
  float diffuse[3] = {0.2f, 0.2f, 0.2f};
  float specular[3] = {0.2f, 0.2f, 0.2f};
  float emissive[3] = {0.0f, 0.0f, 0.0f};
  float shininess = 0.1f;
  size_t bad = 0;
  if (!fieldValues(text, from, end, "ambientIntensity", &ambient, 1, &bad) ||
      !fieldValues(text, from, end, "diffuseColor", diffuse, 3, &bad) ||
      !fieldValues(text, from, end, "specularColor", specular, 3, &bad) ||
      !fieldValues(text, from, end, "emissiveColor", emissive, 3, &bad) ||
      !fieldValues(text, from, end, "shininess", &shininess, 1, &bad)) {
    return Fail(mesh, zv_ReadReport::kNumber, bad);
  }
  zv_Material material;
  material.init();
  material.setAmbient(ambient, ambient, ambient);
  material.setDiffuse(diffuse[0], diffuse[1], diffuse[2]);
  material.setSpecular(specular[0], specular[1], specular[2]);
  material.setEmission(emissive[0], emissive[1], emissive[2]);
  material.setShininess(shininess);
  mesh->materials.push_back(material);
  *materialID = static_cast<int>(mesh->materials.size()) - 1;
  return true;
}

bool zv_VRMLParser::ReadCoordinate(const std::string& text, size_t begin, size_t end, Mesh* mesh,
                                   std::vector<int>* pointMap) {
  const int at = FindWordIn(text, "Coordinate", static_cast<int>(begin), static_cast<int>(end));
  if (at < 0) return true;
  const std::string_view view(text.data(), end);
  const size_t open = view.find('[', static_cast<size_t>(at));
  if (open == kNone) return true;
  // The list's end: its "]", or the shape's end when it has none.
  const size_t close = findIn(view, ']', open);
  size_t point = findIn(view, kNumbers, open);
  if (point >= close) return true;
  // Points are separated by commas when a comma comes before the line's end,
  // else by line ends (a carriage return counting as one).
  const size_t comma = findIn(view, ',', point);
  const bool commaSeparated = comma < findIn(view, kLineEnds, point);
  const CharSet& separators = commaSeparated ? kCommaOrClose : kCloseOrLineEnd;
  while (true) {
    const size_t pointEnd = findIn(view, separators, point);
    if (pointEnd > close) break;
    // The point's three numbers, read in place. A "}" touching a number
    // ends it as a blank would; the numbers must come before it.
    std::string_view rest = view.substr(point, pointEnd - point);
    rest = rest.substr(0, rest.find('}'));
    zv_Vector v;
    if (!zv_ReadReport::PopVector(&rest, &v)) return Fail(mesh, zv_ReadReport::kNumber, point);
    ++mesh->points;
    if (mesh->solid) {
      const int id = mesh->distinct.getID(v);
      if (id > static_cast<int>(mesh->vertices.size())) {
        mesh->vertices.push_back(v);
        mesh->places.push_back(mesh->points);
      }
      pointMap->push_back(id);
    } else {
      mesh->vertices.push_back(v);
      pointMap->push_back(static_cast<int>(mesh->vertices.size()));
    }
    if (pointEnd >= close) break;
    point = findIn(view, kNumbers, pointEnd + 1);
    if (point >= close) break;
  }
  return true;
}

bool zv_VRMLParser::ReadCoordIndex(const std::string& text, size_t begin, size_t end,
                                   const std::vector<int>& pointMap, Mesh* mesh) {
  const int at = FindWordIn(text, "coordIndex", static_cast<int>(begin), static_cast<int>(end));
  if (at < 0) return true;
  const std::string_view view(text.data(), end);
  const size_t open = view.find('[', static_cast<size_t>(at));
  if (open == kNone) return true;
  const size_t close = findIn(view, ']', open);
  const std::string_view list = view.substr(open + 1, close - open - 1);
  const long long points = static_cast<long long>(pointMap.size());
  std::vector<int> face;
  size_t faceAt = open + 1;  // where the face being collected begins
  size_t entry = 0;
  while (entry < list.size()) {
    // Entries are separated by commas, blanks (carriage returns and line
    // feeds included) and "}".
    const size_t entryEnd = findIn(list, kEntryEnds, entry);
    const std::string_view item = list.substr(entry, entryEnd - entry);
    const size_t itemAt = open + 1 + entry;
    entry = entryEnd + 1;
    if (findIn(item, kNumbers, 0) == item.size()) continue;
    int value = 0;
    if (!zv_ReadReport::ToInt(item, &value)) return Fail(mesh, zv_ReadReport::kNumber, itemAt);
    const long long index = value;
    if (face.empty()) faceAt = itemAt;
    if (index == -1) {
      mesh->faces.push_back(std::move(face));
      mesh->faceAt.push_back(faceAt);
      face.clear();
    } else if (index < 0 || index >= points) {
      Fail(mesh, zv_ReadReport::kID, itemAt);
      // A shape that takes its points from another node's (coord USE
      // name) has none here to name.
      if (points == 0 && coordIsUse(text, begin, end)) {
        mesh->failDetail = "The shape has no points of its own: its coord is a USE, "
                           "which is not read.";
      }
      return false;
    } else {
      face.push_back(pointMap[static_cast<size_t>(index)]);
    }
  }
  // The last face may go without its -1: the list's end ends it.
  if (!face.empty()) {
    mesh->faces.push_back(std::move(face));
    mesh->faceAt.push_back(faceAt);
  }
  return true;
}

bool zv_VRMLParser::ReadShapes(const std::string& text, Mesh* mesh) {
  std::vector<size_t> starts;
  for (int at = FindWord(text, "Shape", 0); at >= 0; at = FindWord(text, "Shape", at + 1)) {
    starts.push_back(static_cast<size_t>(at));
  }
  const std::vector<std::pair<size_t, size_t>> braces = matchBraces(text);
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t begin = starts[i];
    // The brace closing the first "{" after the word, else the end of the text.
    size_t end = text.size();
    const auto first = std::lower_bound(
        braces.begin(), braces.end(), begin + 5,
        [](const std::pair<size_t, size_t>& brace, size_t at) { return brace.first < at; });
    if (first != braces.end() && first->second != kNone) end = first->second + 1;
    if (i + 1 < starts.size()) end = std::min(end, starts[i + 1]);

    int materialID = -1;
    if (!ReadMaterial(text, begin, end, mesh, &materialID)) return false;
    std::vector<int> pointMap;
    if (!ReadCoordinate(text, begin, end, mesh, &pointMap)) return false;
    if (!ReadCoordIndex(text, begin, end, pointMap, mesh)) return false;
    mesh->materialIDs.resize(mesh->faces.size(), materialID);
  }
  return true;
}

bool zv_VRMLParser::ReadVRMLFile(std::string fileName, bool material, bool solid) {
  const zv_ReadReport report("zv_VRMLParser", "ReadVRMLFile");
  if (!m_target) return report.fail(zv_ReadReport::kNoTarget);
  File file = OpenRead(fileName);
  if (!file) return report.failOpen(fileName, errno);
  std::string header;
  if (!GetLine(file.get(), &header, kLine)) return report.failHeader(file.get(), false);
  if (header.compare(0, 10, "#VRML V2.0") != 0) return report.failHeader(file.get(), true);
  std::rewind(file.get());
  std::vector<LineStart> starts;
  const std::string text = ReadWholeFile(file.get(), &starts);
  file.reset();

  Mesh mesh;
  mesh.solid = solid;
  if (!ReadShapes(text, &mesh)) {
    // The line the failing text came from.
    return report.fail(static_cast<zv_ReadReport::Code>(mesh.failCode),
                       LineOf(starts, mesh.failAt), mesh.failDetail);
  }
  m_target->clearMaterial();
  for (const zv_Material& m : mesh.materials) m_target->pushPalette(m);

  m_target->Init();
  if (!m_target->MakeMesh(&mesh.vertices, &mesh.faces, &mesh.materialIDs, solid)) {
    std::vector<int> faceLines;
    for (size_t at : mesh.faceAt) faceLines.push_back(LineOf(starts, at));
    return report.failMesh(*m_target, &faceLines, solid ? &mesh.places : nullptr);
  }
  m_target->setMaterialMode(material && m_target->getPaletteSize() > 0 ? 2 : 1);
  return true;
}
