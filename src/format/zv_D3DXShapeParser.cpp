#include "format/zv_D3DXShapeParser.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "format/zv_D3DXParser.h"
#include "base/zv_ErrorQueue.h"
#include "format/zv_ReadReport.h"
#include "image/zv_IFSTexture.h"

namespace {

const std::string kBlanks = ";,";

void blank(std::string* line) {
  for (char& c : *line) {
    if (c == ';' || c == ',') c = ' ';
  }
}

}  // namespace

zv_D3DXShapeParser::zv_D3DXShapeParser() = default;

zv_D3DXShapeParser::~zv_D3DXShapeParser() = default;

void zv_D3DXShapeParser::Clear() {
  m_fileVertices.clear();
  m_shapeVertices.clear();
  m_fileFaces.clear();
  m_shapeFaces.clear();
  m_shapeFileFaces.clear();
  m_fileTexCoords.clear();
  m_shapeTexCoords.clear();
  m_materialIDs.clear();
  m_vertexMap.clear();
  m_frameMatrix.init();
  m_badFaces.clear();
  m_faceListStart = -1;
  m_faceListLine = 0;
  m_failedFace = -1;
}

int zv_D3DXShapeParser::GetVertexID(int fileVertex) const {
  if (fileVertex < 0 || static_cast<size_t>(fileVertex) >= m_vertexMap.size()) return -1;
  return m_vertexMap[static_cast<size_t>(fileVertex)];
}

// --- Reading -----------------------------------------------------------------------

bool zv_D3DXShapeParser::ToReal(const std::string& token, double* value) {
  // The characters come first: the whole-token conversion would take a
  // sign '+'. It refuses what is not finite itself ("nan", "inf", 1e999).
  return IsRealString(token) && zv_ReadReport::ToDouble(token, value);
}

bool zv_D3DXShapeParser::ToInteger(const std::string& token, int* value) {
  // The characters of an integer first: no sign '+' either.
  return IsIntegerString(token) && zv_ReadReport::ToInt(token, value);
}

bool zv_D3DXShapeParser::ReadMeshData(zv_TreeData* meshNode, FILE* file) {
  // Each step that fails is reported here, after a report of its own where
  // it makes one; the reader then reports the Mesh block's failure as well.
  int code = 0;
  if (!SetFrameMatrix(meshNode))
    code = 1;
  else if (!ReadVertices(file, 0))
    code = 2;
  else if (!ReadFaces(file))
    code = 3;
  if (code == 0) return true;
  zv_ReportError("zv_D3DXShapeParser", "ReadMeshData", code);
  return false;
}

bool zv_D3DXShapeParser::SetFrameMatrix(zv_TreeData* meshNode) {
  zv_TreeData* parent = meshNode ? meshNode->getParent() : nullptr;
  if (!parent) {
    zv_ReportError("zv_D3DXShapeParser", "SetFrameMatrix", 1);
    return false;
  }
  const zv_D3DXPropertyList* list = dynamic_cast<const zv_D3DXPropertyList*>(parent->getObject());
  m_frameMatrix = list ? list->getMatrix() : zv_GeneralMatrix();
  return true;
}

bool zv_D3DXShapeParser::ReadCount(FILE* file, std::string* line, int* count, int* lines) {
  std::string token;
  do {
    if (!GetLine(file, line)) return false;
    if (lines) ++*lines;
    token = PopToken(line, std::string());
  } while (token.empty());
  // The count is closed by its ";": "5" alone, or ";" alone, is no count.
  if (token.size() < 2 || token.back() != ';') return false;
  token.pop_back();
  if (!ToInteger(token, count)) return false;
  // Entries may follow the count on its line; they are read like the rest.
  blank(line);
  return *count >= 0;
}

bool zv_D3DXShapeParser::ReadVector(FILE* file, std::string* line, size_t* at, zv_Vector* v) {
  double xyz[3];
  for (double& c : xyz) {
    std::string token;
    if (!GetToken(file, kBlanks, line, at, &token) || !ToReal(token, &c)) return false;
  }
  v->set(xyz[0], xyz[1], xyz[2]);
  return true;
}

bool zv_D3DXShapeParser::ReadTexCoord(FILE* file, std::string* line, size_t* at,
                                      zv_UVCoord* uv) {
  double st[2];
  for (double& c : st) {
    std::string token;
    // A coordinate is kept in single precision: rounded beyond its range it
    // would become an infinity.
    if (!GetToken(file, kBlanks, line, at, &token) || !ToReal(token, &c) || !zv_FitsFloat(c))
      return false;
  }
  uv->set(st[0], 1.0 - st[1]);
  return true;
}

bool zv_D3DXShapeParser::ReadVertices(FILE* file, int kind) {
  std::string line;
  int count = 0;
  if (!ReadCount(file, &line, &count)) return false;
  // The list is walked in place: a list written on one long line costs its
  // length once, not once for every number.
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    if (kind == 0) {
      zv_Vector v;
      if (!ReadVector(file, &line, &at, &v)) return false;
      m_fileVertices.push_back(v);
    } else {
      zv_UVCoord uv;
      if (!ReadTexCoord(file, &line, &at, &uv)) return false;
      m_fileTexCoords.push_back(uv);
    }
  }
  return true;
}

bool zv_D3DXShapeParser::ReadFaces(FILE* file) {
  std::string line;
  int count = 0;
  m_faceListStart = std::ftell(file);
  int lines = 0;
  if (!ReadCount(file, &line, &count, &lines)) return false;
  // The list is walked in place from at, as the vertices are, its tokens
  // cut as PopToken cuts them with the extra delimiters ";,".
  size_t at = 0;
  // The next token of the face list, reading on while lines run dry.
  const auto next = [&](std::string* token) {
    while (!PopToken(line, &at, kBlanks, token)) {
      if (!GetLineNoComment(file, &line)) return false;
      ++lines;
      at = 0;
    }
    return true;
  };
  const long long vertexCount = static_cast<long long>(m_fileVertices.size());
  // The character after a face's corner count and after its last index
  // (the ";" that closes them) is passed over, whatever it is.
  const auto dropOne = [&] {
    if (at < line.size()) ++at;
  };
  for (int f = 0; f < count; ++f) {
    std::string token;
    int corners = 0;
    if (!next(&token) || !ToInteger(token, &corners)) return false;
    const int faceLine = lines;
    if (corners != 3 && corners != 4) return false;
    dropOne();
    std::vector<int> face;
    for (int c = 0; c < corners; ++c) {
      int index = 0;
      if (!next(&token) || !ToInteger(token, &index)) return false;
      // An index the int range cannot hold plus one names no vertex either.
      face.push_back(index == INT_MAX ? INT_MAX : index + 1);
    }
    dropOne();
    for (int id : face) {
      if (id < 1 || id > vertexCount) {
        m_badFaces.emplace_back(f, faceLine);
        break;
      }
    }
    m_fileFaces.push_back(face);
  }
  return true;
}

bool zv_D3DXShapeParser::ReadMaterialList(FILE* file) {
  std::string line;
  size_t at = 0;  // the list is walked in place, as the vertices are
  // The list keeps its lenient conversion: a token of number characters
  // reads as the integer it begins with ("2.5" as 2, "1e999" as 1), and the
  // integer conversion holds any value to the int range, so no entry is
  // beyond it.
  const auto next = [&](int* value) {
    std::string token;
    if (!GetToken(file, kBlanks, &line, &at, &token) || !IsRealString(token)) return false;
    *value = StrToInt(token);
    return true;
  };
  int materials = 0;
  int entries = 0;
  if (!next(&materials) || !next(&entries) || entries < 0) return false;
  std::vector<int> ids;
  for (int i = 0; i < entries; ++i) {
    int id = 0;
    if (!next(&id) || id < 0 || id >= materials) return false;
    ids.push_back(id);
  }
  m_materialIDs.swap(ids);
  return true;
}

// --- Building ------------------------------------------------------------------------

void zv_D3DXShapeParser::AddFace(int fileFace) {
  const std::vector<int>& face = m_fileFaces[static_cast<size_t>(fileFace)];
  if (face.size() == 3) {
    m_shapeFaces.push_back(face);
  } else if (face.size() == 4) {
    m_shapeFaces.push_back({face[0], face[1], face[2]});
    m_shapeFaces.push_back({face[0], face[2], face[3]});
  }
  m_shapeFileFaces.resize(m_shapeFaces.size(), fileFace);
}

bool zv_D3DXShapeParser::MakeMeshData(int materialID) {
  m_shapeVertices.clear();
  m_shapeFaces.clear();
  m_shapeFileFaces.clear();
  m_shapeTexCoords.clear();
  m_vertexMap.clear();

  const bool filter = materialID >= 0 && m_materialIDs.size() == m_fileFaces.size();
  for (size_t f = 0; f < m_fileFaces.size(); ++f) {
    if (!filter || m_materialIDs[f] == materialID) AddFace(static_cast<int>(f));
  }
  const size_t vertexCount = m_fileVertices.size();
  std::vector<unsigned char> used(vertexCount, 0);
  for (const std::vector<int>& face : m_shapeFaces) {
    for (int id : face) {
      if (id < 1 || static_cast<size_t>(id) > vertexCount) {
        // The file face it came from: the first noted one the selection took.
        for (const std::pair<int, int>& bad : m_badFaces) {
          if (!filter || m_materialIDs[static_cast<size_t>(bad.first)] == materialID) {
            m_failedFace = bad.first;
            break;
          }
        }
        return false;
      }
      used[static_cast<size_t>(id - 1)] = 1;
    }
  }
  // A coordinate list that misses a vertex cannot be matched to the shape.
  const bool coords = !m_fileTexCoords.empty() && m_fileTexCoords.size() == vertexCount;
  m_vertexMap.assign(vertexCount, -1);
  for (size_t v = 0; v < vertexCount; ++v) {
    if (!used[v]) continue;
    m_vertexMap[v] = static_cast<int>(m_shapeVertices.size());
    m_shapeVertices.push_back(m_fileVertices[v]);
    if (coords) m_shapeTexCoords.push_back(m_fileTexCoords[v]);
  }
  for (std::vector<int>& face : m_shapeFaces) {
    for (int& id : face) id = m_vertexMap[static_cast<size_t>(id - 1)] + 1;
  }
  return true;
}

void zv_D3DXShapeParser::ResolveFaceLines(FILE* file) {
  if (!m_badFaces.empty() && m_faceListStart >= 0)
    m_faceListLine = zv_ReadReport::LineOfOffset(file, m_faceListStart);
}

int zv_D3DXShapeParser::GetFailedFaceLine() const {
  if (m_faceListLine <= 0 || m_failedFace < 0) return 0;
  for (const std::pair<int, int>& bad : m_badFaces) {
    if (bad.first == m_failedFace) return m_faceListLine + bad.second - 1;
  }
  return 0;
}

zv_ParserData::MeshRefusal zv_D3DXShapeParser::GetFileRefusal(
    const zv_ParserData::MeshRefusal& why) const {
  zv_ParserData::MeshRefusal inFile = why;
  if (why.face >= 0 && static_cast<unsigned long long>(why.face) < m_shapeFileFaces.size())
    inFile.face = m_shapeFileFaces[static_cast<size_t>(why.face)];
  return inFile;
}

std::vector<int> zv_D3DXShapeParser::GetVertexPlaces() const {
  return zv_ReadReport::FirstPlaces(m_vertexMap, m_shapeVertices.size());
}

bool zv_D3DXShapeParser::MakeTargetMesh(zv_ParserData* target, bool solid) {
  if (!target) return false;
  target->Init();
  return target->MakeMesh(&m_shapeVertices, &m_shapeFaces, nullptr, solid);
}

void zv_D3DXShapeParser::SetTextureCoords(zv_IFSTexture* texture) const {
  if (!texture || m_shapeTexCoords.empty() || m_shapeTexCoords.size() != m_shapeVertices.size())
    return;
  for (size_t f = 0; f < m_shapeFaces.size(); ++f) {
    for (int c = 0; c < 3; ++c) {
      const int id = m_shapeFaces[f][static_cast<size_t>(c)];
      texture->setTextureCoord(static_cast<int>(f), c,
                               m_shapeTexCoords[static_cast<size_t>(id - 1)]);
    }
  }
}

void zv_D3DXShapeParser::Print() const {
  zv_ReportPrintf("vsize = %d", GetVertexSize());
  for (size_t i = 0; i < m_shapeVertices.size(); ++i) {
    const zv_Vector& v = m_shapeVertices[i];
    zv_ReportPrintf("v[%d]\t= (%f, %f, %f)", static_cast<int>(i), v.x, v.y, v.z);
  }
  zv_ReportPrintf("fSize = %d", static_cast<int>(m_shapeFaces.size()));
  for (size_t i = 0; i < m_shapeFaces.size(); ++i) {
    std::string text = zv_StrPrintf("f[%d]\t= (", static_cast<int>(i));
    for (size_t j = 0; j < m_shapeFaces[i].size(); ++j) {
      if (j > 0) text += ", ";
      text += std::to_string(m_shapeFaces[i][j]);
    }
    zv_ReportMessage(text + ")");
  }
  zv_ReportPrintf("tSize = %d", static_cast<int>(m_shapeTexCoords.size()));
  for (size_t i = 0; i < m_shapeTexCoords.size(); ++i) {
    zv_ReportPrintf("t[%d]\t= (%f, %f)", static_cast<int>(i), m_shapeTexCoords[i].s,
                    m_shapeTexCoords[i].t);
  }
  zv_ReportPrintf("mSize = %d", static_cast<int>(m_materialIDs.size()));
  for (size_t i = 0; i < m_materialIDs.size(); ++i)
    zv_ReportPrintf("m[%d]\t = %d", static_cast<int>(i), m_materialIDs[i]);
}
