#include "format/zv_MQOParser.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

#include "base/zv_Color.h"
#include "format/zv_ReadReport.h"
#include "image/zv_IFSTexture.h"
#include "image/zv_MeshTexture.h"

namespace {

// The brackets that stand alone as tokens in face and material lines.
constexpr const char* kBrackets = "()[]{}";
// The longest line one read of a file delivers.
constexpr int kFileLine = 510;

bool isStandardDelimiter(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}

bool isBracket(char c) { return c != '\0' && std::strchr(kBrackets, c) != nullptr; }

// The tokens of one line as PopToken with the bracket delimiters gives them,
// walking the line once instead of erasing its front at every token.
class Tokens {
public:
  explicit Tokens(const std::string& line) : m_rest(line) {}
  // The next token; empty when only delimiters remain.
  std::string next() {
    size_t begin = 0;
    while (begin < m_rest.size() && isStandardDelimiter(m_rest[begin])) ++begin;
    if (begin == m_rest.size()) {
      m_rest = std::string_view();
      return std::string();
    }
    size_t end = begin + 1;
    if (!isBracket(m_rest[begin])) {
      while (end < m_rest.size() && !isStandardDelimiter(m_rest[end]) && !isBracket(m_rest[end]))
        ++end;
    }
    std::string token(m_rest.substr(begin, end - begin));
    m_rest.remove_prefix(end);
    return token;
  }
  // The next token, which must be the given one.
  bool expect(const char* token) { return next() == token; }

private:
  std::string_view m_rest;
};

// Parses "( n values )" where each value passes the test: 0, or the code
// of what is wrong (a missing parenthesis, a value that fails the test).
template <class Test>
int readGroup(Tokens* tokens, int count, Test test, std::vector<std::string>* values) {
  if (!tokens->expect("(")) return zv_ReadReport::kSyntax;
  values->clear();
  for (int i = 0; i < count; ++i) {
    std::string value = tokens->next();
    if (value == ")") return zv_ReadReport::kCount;
    if (!test(value)) return zv_ReadReport::kNumber;
    values->push_back(std::move(value));
  }
  return tokens->expect(")") ? 0 : zv_ReadReport::kSyntax;
}

bool isInteger(const std::string& s) { return zv_ParserBase::IsIntegerString(s); }
bool isReal(const std::string& s) { return zv_ParserBase::IsRealString(s); }

// A value that passed the format's test converts as far as it is a number,
// and must be finite: the test lets no letter through, but a value beyond
// the range (1e999, or 1e39 for a float) would bring an infinity into the
// mesh or a material.
bool finiteDouble(const std::string& token, double* value) {
  *value = zv_ParserBase::StrToDouble(token);
  return std::isfinite(*value);
}
bool finiteFloat(const std::string& token, float* value) {
  *value = zv_ParserBase::StrToFloat(token);
  return std::isfinite(*value);
}
// Texture coordinates are kept in single precision.
bool finiteCoord(const std::string& token, double* value) {
  return finiteDouble(token, value) && zv_FitsFloat(*value);
}

// A material value its setter would refuse is left at the default, without
// the setter's report: such a value is no failure of the file, and the
// reader reports only the failures that refuse it.
bool inUnitRange(double v) { return zv_ColorValueInRange(v, 0.0, 1.0); }

}  // namespace

bool operator==(const zv_MQOVertexKey& a, const zv_MQOVertexKey& b) {
  return a.id == b.id && a.uv == b.uv;
}

zv_MQOParser::zv_MQOParser() = default;

zv_MQOParser::~zv_MQOParser() = default;

void zv_MQOParser::SetMeshTexture(zv_MeshTexture* texture) {
  m_meshTexture = texture;
  m_target = nullptr;
  m_ifsTexture = nullptr;
}

void zv_MQOParser::SetIFSTexture(zv_IFSTexture* texture) {
  m_ifsTexture = texture;
  m_target = texture ? texture->getIFS() : nullptr;
  m_meshTexture = nullptr;
}

void zv_MQOParser::clear() {
  m_chunks.clear();
  m_selectedDepth = -1;
  m_declaredVertices = -1;
  m_vertexChunkOpen = false;
  m_readVertices.clear();
  m_meshVertices.clear();
  m_meshPlaces.clear();
  m_faces.clear();
  m_faceCoords.clear();
  m_materials.clear();
  m_faceMaterials.clear();
  m_faceLines.clear();
  m_groups.clear();
  m_line = 0;
  m_failCode = 0;
  m_failLine = 0;
}

bool zv_MQOParser::CheckHeader(const std::string& fileName) const {
  int code = 0, line = 0;
  return checkHeader(fileName, &code, &line);
}

bool zv_MQOParser::checkHeader(const std::string& fileName, int* code, int* line) const {
  std::string first, second;
  {
    File file = OpenRead(fileName);
    if (!file) {
      *code = zv_ReadReport::kOpen;
      return false;
    }
    const bool one = GetLine(file.get(), &first, kFileLine);
    const bool two = one && GetLine(file.get(), &second, kFileLine);
    // The six words decide: a document whose header is right is read
    // whatever follows it (a zero byte, names in a multi-byte code filling
    // the first block). What the file is only chooses the report of a
    // header that is wrong.
    if (two && headerWords(first, second, line)) return true;
    if (zv_ReadReport::IsEmpty(file.get())) {
      *code = zv_ReadReport::kEmpty;
      *line = 0;
      return false;
    }
    if (!zv_ReadReport::IsText(file.get(), line)) {
      *code = zv_ReadReport::kNotText;
      return false;
    }
    if (!two) {
      *code = zv_ReadReport::kEnd;
      *line = one ? 2 : 1;
      return false;
    }
  }
  *code = zv_ReadReport::kHeader;
  return false;
}

bool zv_MQOParser::headerWords(const std::string& first, const std::string& second, int* line) {
  // The six words run over both lines; a word that is wrong names the line
  // it stands in.
  std::string text = first + second;
  std::string rest = first;
  size_t inFirst = 0;
  while (!PopToken(&rest, std::string()).empty()) ++inFirst;
  static const char* const kWords[] = {"Metasequoia", "Document", "Format", "Text", "Ver", "1.0"};
  for (size_t i = 0; i < 6; ++i) {
    if (PopToken(&text, std::string()) != kWords[i]) {
      *line = i < inFirst ? 1 : 2;
      return false;
    }
  }
  return true;
}

bool zv_MQOParser::fail(int code, int line) {
  m_failCode = code;
  m_failLine = line;
  return false;
}

bool zv_MQOParser::report(const char* operation, const std::string& fileName) const {
  const zv_ReadReport failure("zv_MQOParser", operation);
  if (m_failCode == zv_ReadReport::kOpen) return failure.failOpen(fileName, errno);
  if (m_failCode == zv_ReadReport::kMesh && m_target)
    return failure.failMesh(*m_target, &m_faceLines, &m_meshPlaces);
  return failure.fail(static_cast<zv_ReadReport::Code>(m_failCode), m_failLine);
}

bool zv_MQOParser::ReadMQOFile(const std::string& fileName, const std::string& objectName,
                               int materialID, bool solid) {
  const char* const operation = "ReadMQOFile";
  clear();
  if (!m_target && !m_meshTexture) {
    fail(zv_ReadReport::kNoTarget, 0);
    return report(operation);
  }
  if (!checkHeader(fileName, &m_failCode, &m_failLine)) return report(operation, fileName);
  m_objectName = objectName;
  m_materialFilter = materialID;
  {
    File file = OpenRead(fileName);
    if (!file) {
      fail(zv_ReadReport::kOpen, 0);
      return report(operation, fileName);
    }
    zv_LineCount lines;
    std::string line;
    while (GetLine(file.get(), &line, kFileLine)) {
      m_line = lines.take(line, kFileLine);
      if (!ReadLine(line)) return report(operation);
    }
    m_line = lines.next();
  }
  if (!Finish(solid)) return report(operation);
  return true;
}

bool zv_MQOParser::ReadMQOBuffer(const char* text, const std::string& objectName, int materialID,
                                 bool solid) {
  const char* const operation = "ReadMQOBuffer";
  clear();
  if (!m_target && !m_meshTexture) {
    fail(zv_ReadReport::kNoTarget, 0);
    return report(operation);
  }
  if (!text) {
    fail(zv_ReadReport::kEmpty, 0);
    return report(operation);
  }
  m_objectName = objectName;
  m_materialFilter = materialID;
  const char* p = text;
  std::string line;
  // Lines are numbered by their line feeds (a carriage return counts as
  // one only where no line feed follows it).
  int number = 1;
  const auto skipEnds = [&] {
    while (*p == '\r' || *p == '\n') {
      if (*p == '\n' || p[1] != '\n') ++number;
      ++p;
    }
  };
  while (*p) {
    skipEnds();
    const char* end = p;
    while (*end && *end != '\r' && *end != '\n') ++end;
    // The text after the last line end is not a line.
    if (!*end) break;
    line.assign(p, end);
    m_line = number;
    if (!ReadLine(line)) return report(operation);
    p = end;
  }
  m_line = number;
  if (!Finish(solid)) return report(operation);
  return true;
}

bool zv_MQOParser::ReadLine(const std::string& line) {
  // A blank line of a file is no content, as it is none in memory: it
  // would make a vertex at the origin or a default material and shift
  // every number after it.
  if (line.find_first_not_of(" \t\r\n") == std::string::npos) return true;
  const size_t brace = line.find('{');
  if (brace != std::string::npos) return OpenChunk(line, brace);
  if (line.find('}') != std::string::npos) return CloseChunk();
  if (m_chunks.empty()) return true;
  switch (m_chunks.back().kind) {
    case kMaterial:
      return ReadMaterials(line);
    case kVertex:
      return ReadVertex(line);
    case kFace:
      return ReadFace(line);
    default:
      return true;
  }
}

bool zv_MQOParser::OpenChunk(const std::string& line, size_t brace) {
  Chunk chunk;
  std::string head = line.substr(0, brace);
  TrimSpace(&head);
  chunk.head.key = PopToken(&head, std::string());
  chunk.head.value = PopToken(&head, std::string());
  ReplaceChars(&chunk.head.value, "\"", std::string());
  chunk.kind = kOther;
  const std::string& key = chunk.head.key;
  if (key == "Material") {
    chunk.kind = kMaterial;
  } else if (m_selectedDepth < 0) {
    if (key == "Object" && chunk.head.value == m_objectName) {
      chunk.kind = kObject;
      m_selectedDepth = static_cast<int>(m_chunks.size());
    }
  } else if (key == "vertex") {
    int count = 0;
    if (!zv_ReadReport::ToInt(chunk.head.value, &count))
      return fail(zv_ReadReport::kNumber, m_line);
    if (count < 0) return fail(zv_ReadReport::kCount, m_line);
    chunk.kind = kVertex;
    m_declaredVertices = count;
    m_vertexLine = m_line;
    m_vertexChunkOpen = true;
  } else if (key == "face") {
    int count = 0;
    if (!zv_ReadReport::ToInt(chunk.head.value, &count))
      return fail(zv_ReadReport::kNumber, m_line);
    if (count < 0) return fail(zv_ReadReport::kCount, m_line);
    chunk.kind = kFace;
  }
  m_chunks.push_back(std::move(chunk));
  return true;
}

bool zv_MQOParser::CloseChunk() {
  if (m_chunks.empty()) return true;
  if (m_chunks.back().kind == kVertex) {
    m_vertexChunkOpen = false;
    if (static_cast<long long>(m_readVertices.size()) != m_declaredVertices)
      return fail(zv_ReadReport::kCount, m_vertexLine);
  }
  m_chunks.pop_back();
  if (static_cast<int>(m_chunks.size()) == m_selectedDepth) m_selectedDepth = -1;
  return true;
}

bool zv_MQOParser::ReadVertex(const std::string& line) {
  std::string rest = line;
  double xyz[3];
  for (double& value : xyz) {
    const std::string token = PopToken(&rest, std::string());
    if (!IsRealString(token) || !finiteDouble(token, &value))
      return fail(zv_ReadReport::kNumber, m_line);
  }
  m_readVertices.emplace_back(xyz[0], xyz[1], xyz[2]);
  return true;
}

bool zv_MQOParser::ReadFace(const std::string& line) {
  Tokens tokens(line);
  const std::string first = tokens.next();
  if (!IsIntegerString(first)) return fail(zv_ReadReport::kNumber, m_line);
  const int corners = StrToInt(first);
  if (corners != 3 && corners != 4) return fail(zv_ReadReport::kSyntax, m_line);

  std::vector<int> ids;
  std::vector<zv_UVCoord> coords;
  int material = -1;
  int vGroups = 0;
  std::vector<std::string> values;
  for (std::string token = tokens.next(); !token.empty(); token = tokens.next()) {
    if (token == "V") {
      if (const int code = readGroup(&tokens, corners, isInteger, &values))
        return fail(code, m_line);
      ids.clear();
      for (const std::string& v : values) {
        // The file counts vertices from 0; a value at the end of the int
        // range stays out of range instead of overflowing.
        const int id = StrToInt(v);
        ids.push_back(id == INT_MAX ? INT_MAX : id + 1);
      }
      std::swap(ids[0], ids[2]);
      ++vGroups;
    } else if (token == "M") {
      if (const int code = readGroup(&tokens, 1, isInteger, &values)) return fail(code, m_line);
      material = StrToInt(values[0]);
    } else if (token == "UV") {
      if (const int code = readGroup(&tokens, 2 * corners, isReal, &values))
        return fail(code, m_line);
      coords.clear();
      for (int k = 0; k < corners; ++k) {
        double u = 0, v = 0;
        if (!finiteCoord(values[2 * k], &u) || !finiteCoord(values[2 * k + 1], &v))
          return fail(zv_ReadReport::kNumber, m_line);
        coords.emplace_back(u, 1.0 - v);
      }
      std::swap(coords[0], coords[2]);
    }
  }
  // A face must name its corners exactly once.
  if (vGroups != 1) return fail(zv_ReadReport::kSyntax, m_line);
  if (m_materialFilter >= 0 && material != m_materialFilter) return true;

  if (corners == 3) {
    m_faces.push_back(ids);
    m_faceCoords.push_back(coords);
    m_faceMaterials.push_back(material);
    m_faceLines.push_back(m_line);
    return true;
  }
  const bool withCoords = coords.size() == 4;
  m_faces.push_back({ids[0], ids[1], ids[2]});
  m_faces.push_back({ids[0], ids[2], ids[3]});
  if (withCoords) {
    m_faceCoords.push_back({coords[0], coords[1], coords[2]});
    m_faceCoords.push_back({coords[0], coords[2], coords[3]});
  } else {
    m_faceCoords.emplace_back();
    m_faceCoords.emplace_back();
  }
  m_faceMaterials.push_back(material);
  m_faceMaterials.push_back(material);
  m_faceLines.insert(m_faceLines.end(), 2, m_line);
  return true;
}

bool zv_MQOParser::ReadMaterials(const std::string& line) {
  Tokens tokens(line);
  tokens.next();  // the material's name
  float color[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  float dif = 0, amb = 0, emi = 0, spc = 0, power = 0;
  std::vector<std::string> values;
  for (std::string token = tokens.next(); !token.empty(); token = tokens.next()) {
    float* single = nullptr;
    if (token == "col") {
      if (const int code = readGroup(&tokens, 4, isReal, &values)) return fail(code, m_line);
      for (int i = 0; i < 4; ++i) {
        if (!finiteFloat(values[i], &color[i])) return fail(zv_ReadReport::kNumber, m_line);
      }
      continue;
    }
    if (token == "dif") single = &dif;
    if (token == "amb") single = &amb;
    if (token == "emi") single = &emi;
    if (token == "spc") single = &spc;
    if (token == "power") single = &power;
    if (!single) continue;
    if (const int code = readGroup(&tokens, 1, isReal, &values)) return fail(code, m_line);
    if (!finiteFloat(values[0], single)) return fail(zv_ReadReport::kNumber, m_line);
  }
  zv_Material material;
  if (inUnitRange(color[3])) material.setAlpha(color[3]);
  const auto setColor = [&color, &material](float scale,
                                            void (zv_Material::*set)(double, double, double)) {
    const double r = static_cast<double>(scale) * color[0];
    const double g = static_cast<double>(scale) * color[1];
    const double b = static_cast<double>(scale) * color[2];
    if (inUnitRange(static_cast<float>(r)) && inUnitRange(static_cast<float>(g)) &&
        inUnitRange(static_cast<float>(b)))
      (material.*set)(r, g, b);
  };
  setColor(amb, &zv_Material::setAmbient);
  setColor(dif, &zv_Material::setDiffuse);
  setColor(emi, &zv_Material::setEmission);
  setColor(spc, &zv_Material::setSpecular);
  if (zv_ColorValueInRange(power, 0.0, 128.0)) material.setShininess(power);
  m_materials.push_back(material);
  return true;
}

bool zv_MQOParser::Finish(bool solid) {
  if (m_vertexChunkOpen) return fail(zv_ReadReport::kEnd, m_line);
  if (!MakeMeshData()) return false;
  MakeIndexData();
  if (m_textureMode) SplitVerticesByUV();
  return FillTargets(solid);
}

bool zv_MQOParser::MakeMeshData() {
  const long long count = static_cast<long long>(m_readVertices.size());
  for (size_t f = 0; f < m_faces.size(); ++f) {
    for (int id : m_faces[f]) {
      if (id < 1 || id > count) return fail(zv_ReadReport::kID, m_faceLines[f]);
    }
  }
  return true;
}

void zv_MQOParser::MakeIndexData() {
  std::vector<int> number(m_readVertices.size(), 0);
  for (const std::vector<int>& face : m_faces) {
    for (int id : face) number[id - 1] = 1;
  }
  m_meshVertices.clear();
  m_meshPlaces.clear();
  for (size_t v = 0; v < number.size(); ++v) {
    if (!number[v]) continue;
    m_meshVertices.push_back(m_readVertices[v]);
    m_meshPlaces.push_back(static_cast<int>(v) + 1);
    number[v] = static_cast<int>(m_meshVertices.size());
  }
  for (std::vector<int>& face : m_faces) {
    for (int& id : face) id = number[id - 1];
  }
}

void zv_MQOParser::SplitVerticesByUV() {
  const size_t original = m_meshVertices.size();
  std::vector<std::vector<zv_MQOVertexKey>> keys(original);
  for (size_t f = 0; f < m_faces.size(); ++f) {
    std::vector<int>& face = m_faces[f];
    const std::vector<zv_UVCoord>& coords = m_faceCoords[f];
    if (coords.size() != face.size()) continue;
    for (size_t k = 0; k < face.size(); ++k) {
      const int m = face[k] - 1;
      std::vector<zv_MQOVertexKey>& list = keys[m];
      if (list.empty()) {
        list.push_back({m, coords[k]});
        continue;
      }
      const zv_MQOVertexKey* found = nullptr;
      for (const zv_MQOVertexKey& key : list) {
        if (key.uv == coords[k]) {
          found = &key;
          break;
        }
      }
      if (found) {
        face[k] = found->id + 1;
        continue;
      }
      const int n = static_cast<int>(m_meshVertices.size());
      m_meshVertices.push_back(m_meshVertices[m]);
      m_meshPlaces.push_back(m_meshPlaces[m]);
      list.push_back({n, coords[k]});
      face[k] = n + 1;
    }
  }
  m_groups.assign(original, std::vector<int>());
  for (size_t v = 0; v < original; ++v) {
    for (size_t k = 1; k < keys[v].size(); ++k) m_groups[v].push_back(keys[v][k].id);
  }
}

bool zv_MQOParser::FillTargets(bool solid) {
  const int triangles = static_cast<int>(m_faces.size());
  if (m_meshTexture && !m_meshTexture->setTriNum(triangles)) return fail(zv_ReadReport::kMesh, 0);
  if (m_target) {
    m_target->clearMaterial();
    for (const zv_Material& material : m_materials) m_target->pushPalette(material);
    m_target->Init();
    if (!m_target->MakeMesh(&m_meshVertices, &m_faces, &m_faceMaterials, solid))
      return fail(zv_ReadReport::kMesh, 0);
    const bool perFace = m_materialMode && m_target->getPaletteSize() > 0;
    m_target->setMaterialMode(perFace ? ZV_SHAPE_MATERIAL_ELEMENT : ZV_SHAPE_MATERIAL_ONE);
  }
  if (m_meshTexture) {
    for (int i = 0; i < triangles; ++i) {
      const std::vector<int>& face = m_faces[i];
      const zv_Vector corners[3] = {m_meshVertices[face[0] - 1], m_meshVertices[face[1] - 1],
                                    m_meshVertices[face[2] - 1]};
      m_meshTexture->setTriPos(i, corners);
      // A face without coordinates keeps (0, 0) at its corners.
      if (m_faceCoords[i].size() == 3) m_meshTexture->setTriTextureCoord(i, m_faceCoords[i].data());
    }
  }
  if (m_ifsTexture) {
    // Without the split every vertex stands alone: one empty group each, so
    // that the texture can move any of them.
    if (!m_textureMode) m_groups.assign(m_meshVertices.size(), std::vector<int>());
    m_ifsTexture->setVertexGroups(m_groups);
    for (int i = 0; i < triangles; ++i) {
      const std::vector<zv_UVCoord>& coords = m_faceCoords[i];
      for (size_t j = 0; j < coords.size(); ++j) {
        m_ifsTexture->setTextureCoord(i, static_cast<int>(j), coords[j]);
      }
    }
  }
  return true;
}
