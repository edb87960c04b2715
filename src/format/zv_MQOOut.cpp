#include "zv_MQOOut.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "zv_ErrorQueue.h"
#include "zv_FileWriter.h"
#include "zv_IndexFaceSet.h"
#include "zv_Loop.h"
#include "zv_Palette.h"
#include "zv_SolidNumbering.h"
#include "zv_Vertex.h"

namespace {

void appendInt(std::string* text, int value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text->append(buffer, result.ptr);
}

// "%.4f": a double in fixed form can have 309 digits before the point.
void appendFixed4(std::string* text, double value) {
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  text->append(buffer, result.ptr);
}

void appendVertexLine(std::string* text, const zv_Vector& p) {
  text->append("\t\t");
  appendFixed4(text, p.x);
  text->push_back(' ');
  appendFixed4(text, p.y);
  text->push_back(' ');
  appendFixed4(text, p.z);
  text->push_back('\n');
}

// "n V(ids reversed) M(material)".
void appendFaceLine(std::string* text, const int* ids, int count, int material) {
  text->append("\t\t");
  appendInt(text, count);
  text->append(" V(");
  for (int k = count - 1; k >= 0; --k) {
    appendInt(text, ids[k]);
    if (k > 0) text->push_back(' ');
  }
  text->append(") M(");
  appendInt(text, material);
  text->append(")\n");
}

float largest(const zv_Color* c) { return std::max({c->getR(), c->getG(), c->getB()}); }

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
    makeSetLines();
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

void zv_MQOOut::makeMaterialLines(const zv_Palette* palette) {
  if (!palette) return;
  for (int i = 0; i < palette->getSize(); ++i) {
    const zv_Material* m = palette->getMaterial(i);
    const zv_Color* diffuse = m->getDiffuse();
    const double dif = largest(diffuse);
    double c[3] = {1.0, 1.0, 1.0};
    if (dif > 0.0001) {
      c[0] = std::min(1.0, diffuse->getR() / dif);
      c[1] = std::min(1.0, diffuse->getG() / dif);
      c[2] = std::min(1.0, diffuse->getB() / dif);
    }
    char line[1024];
    std::snprintf(line, sizeof line,
                  "\t\"mate%d\" col(%.3f %.3f %.3f %.3f) dif(%.3f) amb(%.3f) emi(%.3f) spc(%.3f) "
                  "power(%.2f)\n",
                  i, c[0], c[1], c[2], static_cast<double>(m->getAlpha()), dif,
                  static_cast<double>(largest(m->getAmbient())),
                  static_cast<double>(largest(m->getEmission())),
                  static_cast<double>(largest(m->getSpecular())),
                  static_cast<double>(m->getShininess()));
    m_materialLines += line;
    ++m_materialCount;
  }
}

bool zv_MQOOut::makeSolidLines() {
  if (!m_solid->hasDataBase()) return false;
  makeMaterialLines(m_solid->getPaletteData());
  const bool materials = m_materialCount > 0;

  const zv_SolidNumbering numbering(*m_solid);
  for (const zv_Vertex* v : numbering.vertices()) appendVertexLine(&m_vertexLines, v->getPosition());
  m_vertexCount = static_cast<int>(numbering.vertices().size());

  std::vector<int> ids;
  for (zv_Loop* loop = m_solid->getNextLoop(nullptr); loop; loop = m_solid->getNextLoop(loop)) {
    const std::vector<zv_Vertex*> ring = m_solid->getAllVerticesOfLoop(loop);
    const int material = materials ? loop->getElemMaterialID() : -1;
    if (!numbering.numbersOf(ring, &ids)) {
      zv_ReportError("zv_MQOOut", "WriteMQOFile", 1, "Loop Vertex Error.");
      return false;
    }
    if (ids.size() < 3) continue;
    if (ids.size() <= 4) {
      appendFaceLine(&m_faceLines, ids.data(), static_cast<int>(ids.size()), material);
      ++m_faceCount;
      continue;
    }
    const bool mode = loop->getTesselateMode();
    loop->setTesselateMode(true);
    const bool tessellated = loop->isTesselated();
    if (tessellated) {
      const std::vector<zv_Vertex*>& corners = loop->getTesselateVertex();
      const std::vector<int>& triangles = loop->getTesselateIndex();
      for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int tri[3];
        for (int k = 0; k < 3; ++k) tri[k] = numbering.numberOf(corners[triangles[t + k]]);
        appendFaceLine(&m_faceLines, tri, 3, material);
        ++m_faceCount;
      }
    }
    loop->setTesselateMode(mode);
    if (!tessellated) {
      zv_ReportError("zv_MQOOut", "WriteMQOFile", 2, "Loop Tesselation Error.");
      return false;
    }
  }
  return true;
}

void zv_MQOOut::makeSetLines() {
  makeMaterialLines(m_set->getPaletteData());
  const bool materials = m_materialCount > 0;
  const std::vector<zv_FVector>& positions = m_set->getPositions();
  m_vertexCount = m_set->getPosSize();
  for (int i = 0; i < m_vertexCount; ++i) appendVertexLine(&m_vertexLines, positions[i]);

  const int corners = m_set->getCornerCount();
  if (corners != 3 && corners != 4) return;
  const std::vector<std::uint32_t>& indices = m_set->getFaceIndices();
  const int faceCount = m_set->getFaceSize();
  for (int f = 0; f < faceCount; ++f) {
    int ids[4];
    for (int k = 0; k < corners; ++k) ids[k] = static_cast<int>(indices[static_cast<size_t>(corners) * f + k]);
    appendFaceLine(&m_faceLines, ids, corners, materials ? m_set->getFaceMaterialID(f) : -1);
    ++m_faceCount;
  }
}
