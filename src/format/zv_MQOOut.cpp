#include "format/zv_MQOOut.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/zv_ErrorQueue.h"
#include "format/zv_FileWriter.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Loop.h"
#include "base/zv_Palette.h"
#include "format/zv_SolidWalk.h"
#include "format/zv_WriteCheck.h"
#include "solid/zv_Vertex.h"

namespace {

// Lines are formatted straight into the block's own storage: the block
// grows by a line's usual size, the line is written, and the block is cut
// back to what was written. A line that needs more (a coordinate of a
// hundred digits) makes the block grow further as it is written.
class LineWriter {
public:
  LineWriter(std::string* text, size_t room) : m_text(text) {
    const size_t start = text->size();
    text->resize(start + room);
    m_at = &(*text)[start];
    m_end = text->data() + text->size();
  }
  ~LineWriter() { m_text->resize(static_cast<size_t>(m_at - m_text->data())); }
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void put(const char* text) {
    const size_t length = std::strlen(text);
    reserve(length);
    std::memcpy(m_at, text, length);
    m_at += length;
  }
  void put(char c) {
    reserve(1);
    *m_at++ = c;
  }
  void putInt(int value) {
    reserve(kIntRoom);
    m_at = std::to_chars(m_at, m_end, value).ptr;
  }
  // "%.<decimals>f" (0 to 6 decimals), as printf writes it in the "C"
  // locale.
  void putFixed(double value, int decimals) {
    char* end = zv_FileWriter::formatFixed(m_at, m_end, value, decimals);
    if (!end) {
      reserve(kFixedRoom);
      end = zv_FileWriter::formatFixed(m_at, m_end, value, decimals);
    }
    if (end) m_at = end;
  }

private:
  // "-2147483648"; a double in fixed form has at most 309 digits before the
  // point.
  static constexpr size_t kIntRoom = 11;
  static constexpr size_t kFixedRoom = 400;
  void reserve(size_t n) {
    if (static_cast<size_t>(m_end - m_at) >= n) return;
    const size_t used = static_cast<size_t>(m_at - m_text->data());
    m_text->resize(used + n);
    m_at = &(*m_text)[used];
    m_end = m_text->data() + m_text->size();
  }

  std::string* m_text;
  char* m_at;
  char* m_end;
};

// Room for "\t\t" and three coordinates of ordinary size; larger ones grow
// the block.
constexpr size_t kVertexRoom = 96;
// "\t\t4 V(" four ids, ") M(" the material, ")\n": at most 80 characters.
constexpr size_t kFaceRoom = 96;
// A material line with values of ordinary size (larger ones grow the block).
constexpr size_t kMaterialRoom = 160;

// The MQO reader takes a file's line, its line feed included, in one read
// of at most 510 characters; a longer line comes apart there and the file is
// refused. Only vertex lines can be so long (three coordinates of about
// 1e162 and more): the others hold ids, counts and values within [-1, 128].
constexpr size_t kReadLine = 510;

// False when the line is longer than the reader takes.
bool appendVertexLine(std::string* text, const zv_Vector& p) {
  const size_t start = text->size();
  {
    LineWriter line(text, kVertexRoom);
    line.put("\t\t");
    line.putFixed(p.x, 4);
    line.put(' ');
    line.putFixed(p.y, 4);
    line.put(' ');
    line.putFixed(p.z, 4);
    line.put('\n');
  }
  return text->size() - start <= kReadLine;
}

// "n V(ids reversed) M(material)".
void appendFaceLine(std::string* text, const int* ids, int count, int material) {
  LineWriter line(text, kFaceRoom);
  line.put("\t\t");
  line.putInt(count);
  line.put(" V(");
  for (int k = count - 1; k >= 0; --k) {
    line.putInt(ids[k]);
    if (k > 0) line.put(' ');
  }
  line.put(") M(");
  line.putInt(material);
  line.put(")\n");
}

float largest(const zv_Color* c) { return std::max({c->getR(), c->getG(), c->getB()}); }

// Every value a material line is made of.
bool writable(const zv_Material& m) {
  using zv_WriteCheck::Finite;
  return Finite(*m.getDiffuse()) && Finite(*m.getAmbient()) && Finite(*m.getEmission()) &&
         Finite(*m.getSpecular()) && std::isfinite(m.getAlpha()) &&
         std::isfinite(m.getShininess());
}

void reportPosition() {
  zv_ReportError("zv_MQOOut", "WriteMQOFile", 4, "Vertex Position Error.");
}

}  // namespace

zv_MQOOut::zv_MQOOut() = default;

zv_MQOOut::zv_MQOOut(zv_Solid* solid) : m_solid(solid) {}

zv_MQOOut::zv_MQOOut(zv_IndexFaceSet* set) : m_set(set) {}

zv_MQOOut::~zv_MQOOut() = default;

void zv_MQOOut::SetSolid(zv_Solid* solid) {
  m_solid = solid;
  m_set = nullptr;
}

void zv_MQOOut::SetIFS(zv_IndexFaceSet* set) {
  m_set = set;
  m_solid = nullptr;
}

void zv_MQOOut::clearLines() {
  m_materialLines.clear();
  m_vertexLines.clear();
  m_faceLines.clear();
  m_materialCount = m_vertexCount = m_faceCount = 0;
}

bool zv_MQOOut::WriteMQOFile(const std::string& fileName) {
  clearLines();
  if (m_solid) {
    if (!makeSolidLines()) return false;
  } else if (m_set) {
    if (!makeSetLines()) return false;
  } else {
    return false;
  }
  zv_FileWriter out;
  if (!out.open(fileName)) return false;
  out.put("Metasequoia Document\nFormat Text Ver 1.0\n\n");
  if (m_materialCount > 0) {
    out.put("Material ");
    out.putInt(m_materialCount);
    out.put(" {\n");
    out.put(m_materialLines);
    out.put("}\n");
  }
  out.put("Object \"obj1\" {\n\tvertex ");
  out.putInt(m_vertexCount);
  out.put(" {\n");
  out.put(m_vertexLines);
  out.put("\t}\n\tface ");
  out.putInt(m_faceCount);
  out.put(" {\n");
  out.put(m_faceLines);
  out.put("\t}\n}\nEof\n");
  return out.commit();
}

bool zv_MQOOut::makeMaterialLines(const zv_Palette* palette) {
  if (!palette) return true;
  for (int i = 0; i < palette->getSize(); ++i) {
    const zv_Material* m = palette->getMaterial(i);
    if (!writable(*m)) {
      zv_ReportError("zv_MQOOut", "WriteMQOFile", 5, "Material Value Error.");
      return false;
    }
    const zv_Color* diffuse = m->getDiffuse();
    const double dif = largest(diffuse);
    double c[3] = {1.0, 1.0, 1.0};
    if (dif > 0.0001) {
      c[0] = std::min(1.0, diffuse->getR() / dif);
      c[1] = std::min(1.0, diffuse->getG() / dif);
      c[2] = std::min(1.0, diffuse->getB() / dif);
    }
    // "\t\"mate%d\" col(%.3f %.3f %.3f %.3f) dif(%.3f) amb(%.3f) emi(%.3f)
    // spc(%.3f) power(%.2f)\n"
    LineWriter line(&m_materialLines, kMaterialRoom);
    line.put("\t\"mate");
    line.putInt(i);
    line.put("\" col(");
    for (int k = 0; k < 3; ++k) {
      line.putFixed(c[k], 3);
      line.put(' ');
    }
    line.putFixed(m->getAlpha(), 3);
    line.put(") dif(");
    line.putFixed(dif, 3);
    line.put(") amb(");
    line.putFixed(largest(m->getAmbient()), 3);
    line.put(") emi(");
    line.putFixed(largest(m->getEmission()), 3);
    line.put(") spc(");
    line.putFixed(largest(m->getSpecular()), 3);
    line.put(") power(");
    line.putFixed(m->getShininess(), 2);
    line.put(")\n");
    ++m_materialCount;
  }
  return true;
}

bool zv_MQOOut::makeSolidLines() {
  if (!m_solid->hasDataBase()) return false;
  if (!makeMaterialLines(m_solid->getPaletteData())) return false;
  const bool materials = m_materialCount > 0;

  const zv_SolidWalk walk(*m_solid);
  if (!zv_WriteCheck::AllFinite(walk.positions())) {
    reportPosition();
    return false;
  }
  for (const zv_Vector& p : walk.positions()) {
    if (!appendVertexLine(&m_vertexLines, p)) {
      reportPosition();
      return false;
    }
  }
  m_vertexCount = static_cast<int>(walk.positions().size());

  const std::vector<zv_Loop*>& loops = walk.loops();
  for (size_t l = 0; l < loops.size(); ++l) {
    zv_Loop* loop = loops[l];
    const int material = materials ? loop->getElemMaterialID() : -1;
    const int* ids;
    size_t count;
    if (!walk.ring(l, &ids, &count)) {
      zv_ReportError("zv_MQOOut", "WriteMQOFile", 1, "Loop Vertex Error.");
      return false;
    }
    // A loop of fewer than three corners (an edit may leave one of two) is
    // no face: left out, the document would lose it without a word.
    if (count < 3) {
      zv_ReportError("zv_MQOOut", "WriteMQOFile", 3, "Loop Vertex Number Error.");
      return false;
    }
    if (count <= 4) {
      appendFaceLine(&m_faceLines, ids, static_cast<int>(count), material);
      ++m_faceCount;
      continue;
    }
    // Read through the const forms and switched only when off: a write that
    // changes nothing leaves a drawer's copy of the solid standing.
    const bool mode = loop->getTesselateMode();
    if (!mode) loop->setTesselateMode(true);
    const bool tessellated = loop->isTesselated();
    if (tessellated) {
      const zv_Loop& made = *loop;
      const std::vector<zv_Vertex*>& corners = made.getTesselateVertex();
      const std::vector<int>& triangles = made.getTesselateIndex();
      for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int tri[3];
        for (int k = 0; k < 3; ++k) tri[k] = walk.numberOf(corners[triangles[t + k]]);
        appendFaceLine(&m_faceLines, tri, 3, material);
        ++m_faceCount;
      }
    }
    if (!mode) loop->setTesselateMode(false);
    if (!tessellated) {
      zv_ReportError("zv_MQOOut", "WriteMQOFile", 2, "Loop Tesselation Error.");
      return false;
    }
  }
  return true;
}

bool zv_MQOOut::makeSetLines() {
  if (!makeMaterialLines(m_set->getPaletteData())) return false;
  const bool materials = m_materialCount > 0;
  const std::vector<zv_FVector>& positions = m_set->getPositions();
  m_vertexCount = m_set->getPosSize();
  if (!zv_WriteCheck::PositionsFinite(*m_set)) {
    reportPosition();
    return false;
  }
  for (int i = 0; i < m_vertexCount; ++i) {
    if (!appendVertexLine(&m_vertexLines, positions[i])) {
      reportPosition();
      return false;
    }
  }

  const int corners = m_set->getCornerCount();
  if (corners != 3 && corners != 4) return true;
  const std::vector<std::uint32_t>& indices = m_set->getFaceIndices();
  const int faceCount = m_set->getFaceSize();
  for (int f = 0; f < faceCount; ++f) {
    int ids[4];
    const std::uint32_t* face = indices.data() + static_cast<size_t>(corners) * f;
    for (int k = 0; k < corners; ++k) ids[k] = static_cast<int>(face[k]);
    appendFaceLine(&m_faceLines, ids, corners, materials ? m_set->getFaceMaterialID(f) : -1);
    ++m_faceCount;
  }
  return true;
}
