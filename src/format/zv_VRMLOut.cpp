/*
 * Writes a solid or an indexed face set as a VRML 2.0 scene with one shape, optionally with a
 * material and with key positions that move its points over time. Both public calls end in one
 * private write, which checks its input, opens the file, puts the text in scene order and commits
 * it last. The geometry comes from one of two helpers: a solid goes through a walk that numbers
 * its vertices and rings, while a face set already holds flat index lists. Each refusal made here
 * after the target check reports its own code, and every failure returns before the commit.
 */
#include "format/zv_VRMLOut.h"

#include <algorithm>
#include <cmath>

#include "base/zv_ErrorQueue.h"
#include "format/zv_FileWriter.h"
#include "format/zv_WriteCheck.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"
#include "format/zv_SolidWalk.h"

namespace {

void putTriple(zv_FileWriter* out, double x, double y, double z) {
  out->putFixed(x);
  out->put(' ');
  out->putFixed(y);
  out->put(' ');
  out->putFixed(z);
}

// The last point goes without the comma, so the caller must know which one ends the list.
void putPoint(zv_FileWriter* out, const zv_Vector& p, bool last) {
  out->put("\t\t\t\t\t\t");
  putTriple(out, p.x, p.y, p.z);
  out->put(last ? "\n" : ",\n");
}

void putColor(zv_FileWriter* out, const char* name, const zv_Color* c) {
  out->put("\t\t\t\t\t");
  out->put(name);
  out->put('\t');
  putTriple(out, c->getR(), c->getG(), c->getB());
  out->put('\n');
}

void putMaterial(zv_FileWriter* out, const zv_Material& m) {
  out->put("\t\t\tappearance Appearance {\n\t\t\t\tmaterial Material {\n");
  const zv_Color* a = m.getAmbient();
  out->put("\t\t\t\t\tambientIntensity\t");
  // One intensity stands for the ambient colour, the mean of its channels: 0.2, 0.4 and 0.6 give
  // 0.4.
  out->putFixed((static_cast<double>(a->getR()) + a->getG() + a->getB()) / 3.0);
  out->put('\n');
  putColor(out, "diffuseColor", m.getDiffuse());
  putColor(out, "specularColor", m.getSpecular());
  putColor(out, "emissiveColor", m.getEmission());
  out->put("\t\t\t\t\tshininess\t");
  // The factor is 1/128, so a shininess of 64 is written as 0.5.
  out->putFixed(m.getShininess() * 0.0078125);
  out->put("\n\t\t\t\t}\n\t\t\t}\n");
}

// The positions form one flat list with nothing to mark where a key ends; only their order and
// count tie them to the keys, which write checks beforehand.
void putInterpolator(zv_FileWriter* out, const std::vector<double>& times,
                     const std::vector<zv_Vector>& positions) {
  out->put("\t\tDEF CI CoordinateInterpolator {\n\t\t\tkey [\n");
  for (size_t i = 0; i < times.size(); ++i) {
    out->put("\t\t\t\t");
    out->putFixed(times[i]);
    out->put(i + 1 < times.size() ? ",\n" : "\n");
  }
  out->put("\t\t\t]\n\t\t\tkeyValue [\n");
  for (size_t i = 0; i < positions.size(); ++i) {
    out->put("\t\t\t\t");
    putTriple(out, positions[i].x, positions[i].y, positions[i].z);
    out->put(i + 1 < positions.size() ? ",\n" : "\n");
  }
  out->put("\t\t\t]\n\t\t}\n");
}

// One face line: each index followed by ", ", then "-1" (the caller ends it).
template <class Index>
void putFace(zv_FileWriter* out, const Index* ids, size_t count) {
  out->put("\t\t\t\t\t\t");
  for (size_t i = 0; i < count; ++i) {
    // The cast keeps a solid's numbers as they are, because the walk refuses a ring with a
    // negative one.
    out->putUnsigned(static_cast<unsigned long>(ids[i]));
    out->put(", ");
  }
  out->put("-1");
}

// Every value putMaterial writes.
bool writable(const zv_Material& m) {
  using zv_WriteCheck::Finite;
  return Finite(*m.getAmbient()) && Finite(*m.getDiffuse()) && Finite(*m.getSpecular()) &&
         Finite(*m.getEmission()) && std::isfinite(m.getShininess());
}

void reportPosition() {
  zv_ReportError("zv_VRMLOut", "WriteVRMLFile", 4, "Vertex Position Error.");
}

// Leaves the IndexedFaceSet open for the face list. The name C is the one the ROUTE line in write
// refers to, so the two must change together.
constexpr const char* kPointsHead =
    "\t\t\tgeometry IndexedFaceSet {\n\t\t\t\tcoord DEF C Coordinate {\n\t\t\t\t\tpoint [\n";
// Closes the point list and the Coordinate node only.
constexpr const char* kPointsTail = "\t\t\t\t\t]\n\t\t\t\t}\n";

}  // namespace

zv_VRMLOut::zv_VRMLOut(zv_Solid* solid) : m_solid(solid) {}

zv_VRMLOut::zv_VRMLOut(zv_IndexFaceSet* set) : m_set(set) {}

zv_VRMLOut::~zv_VRMLOut() = default;

bool zv_VRMLOut::WriteVRMLFile(const std::string& fileName, const zv_Material* material,
                               bool triangle) {
  return write(fileName, nullptr, nullptr, material, triangle, false);
}

bool zv_VRMLOut::WriteVRMLFile(const std::string& fileName, const std::vector<double>* keyTimes,
                               const std::vector<zv_Vector>* keyPositions,
                               const zv_Material* material, bool triangle) {
  return write(fileName, keyTimes, keyPositions, material, triangle, true);
}

bool zv_VRMLOut::write(const std::string& fileName, const std::vector<double>* keyTimes,
                       const std::vector<zv_Vector>* keyPositions, const zv_Material* material,
                       bool triangle, bool animated) {
  if (!m_solid && !m_set) return false;
  // The interpolator's values are the points of each key in turn: any other
  // number makes a file no VRML reader takes. Refused before a file is made.
  if (animated && keyTimes && keyPositions) {
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // number.
    const size_t points =
        static_cast<size_t>(std::max(0, m_solid ? m_solid->getVertexNum() : m_set->getPosSize()));
    // With 3 keys and 8 points exactly 24 positions are accepted.
    if (keyPositions->size() != keyTimes->size() * points) {
      zv_ReportError("zv_VRMLOut", "WriteVRMLFile", 2, "Key Position Count Error.");
      return false;
    }
  }
  // Only a face set is checked here, before the file is opened; a solid's positions are checked in
  // writeSolidGeometry, once its walk has gathered them.
  if (m_set && !zv_WriteCheck::PositionsFinite(*m_set)) {
    reportPosition();
    return false;
  }
  if (material && !writable(*material)) {
    zv_ReportError("zv_VRMLOut", "WriteVRMLFile", 5, "Material Value Error.");
    return false;
  }
  if (animated && keyTimes && keyPositions &&
      !(zv_WriteCheck::AllFinite(*keyTimes) && zv_WriteCheck::AllFinite(*keyPositions))) {
    zv_ReportError("zv_VRMLOut", "WriteVRMLFile", 6, "Key Value Error.");
    return false;
  }
  zv_FileWriter out;
  if (!out.open(fileName)) return false;
  out.put("#VRML V2.0 utf8\n\nTransform {\n\tchildren [\n");
  out.put(
      "\t\tDirectionalLight {\n\t\t\tambientIntensity 1.0\n\t\t\tdirection -1.0 -1.0 1.0\n"
      "\t\t}\n\n");
  out.put("\t\tNavigationInfo {\n\t\t\tspeed 5.0\n\t\t\ttype \"EXAMINE\"\n\t\t}\n\n");
  if (animated && keyTimes && keyPositions) putInterpolator(&out, *keyTimes, *keyPositions);
  out.put("\t\tShape {\n");
  if (material) putMaterial(&out, *material);
  if (m_solid) {
    // Returning here skips the commit, though the header and perhaps part of the geometry have
    // already been put.
    if (!writeSolidGeometry(&out, triangle)) return false;
  } else {
    writeSetGeometry(&out);
  }
  // The first brace closes the IndexedFaceSet that kPointsHead opened, the second the Shape.
  out.put("\t\t\t\tcolorPerVertex TRUE\n\t\t\t\tconvex TRUE\n\t\t\t}\n\t\t}\n");
  if (animated) {
    out.put("\t\tDEF TS TimeSensor {\n\t\t\tcycleInterval 5.0\n\t\t\tloop TRUE\n\t\t}\n");
  }
  out.put("\t]\n}\n");
  if (animated) {
    out.put("ROUTE CI.value_changed TO C.point\nROUTE TS.fraction_changed TO CI.set_fraction\n");
  }
  return out.commit();
}

bool zv_VRMLOut::writeSolidGeometry(zv_FileWriter* out, bool triangle) {
  const zv_SolidWalk walk(*m_solid);
  const std::vector<zv_Vector>& positions = walk.positions();
  if (!zv_WriteCheck::AllFinite(positions)) {
    reportPosition();
    return false;
  }
  out->put(kPointsHead);
  for (size_t i = 0; i < positions.size(); ++i) {
    putPoint(out, positions[i], i + 1 == positions.size());
  }
  out->put(kPointsTail);
  // A solid without vertices gets an empty point list and no coordIndex, and still counts as
  // written.
  if (positions.empty()) return true;

  out->put("\t\t\t\tcoordIndex [\n");
  const size_t loops = walk.loops().size();
  for (size_t l = 0; l < loops; ++l) {
    const int* ids;
    size_t count;
    // The walk sets ids and count only when it returns true, so they must not be read after a
    // refusal.
    if (!walk.ring(l, &ids, &count)) {
      zv_ReportError("zv_VRMLOut", "WriteVRMLFile", 1, "Loop Vertex Error.");
      return false;
    }
    // A loop of fewer than three corners (an edit may leave one of two) is
    // no face: written, it would make a file no reader takes.
    if (count < 3) {
      zv_ReportError("zv_VRMLOut", "WriteVRMLFile", 3, "Loop Vertex Number Error.");
      return false;
    }
    // Only rings of four are split, along the line between their second and fourth corners: 4, 5,
    // 6, 7 becomes 4, 5, 7 and 7, 5, 6, both turning the same way as the ring. Longer rings are
    // written whole even when triangles are asked for.
    if (triangle && count == 4) {
      const int first[3] = {ids[0], ids[1], ids[3]};
      const int second[3] = {ids[3], ids[1], ids[2]};
      putFace(out, first, 3);
      out->put(",\n");
      putFace(out, second, 3);
    } else {
      putFace(out, ids, count);
    }
    out->put(l + 1 < loops ? ",\n" : "\n");
  }
  out->put("\t\t\t\t]\n");
  return true;
}

// Has no failure to return: the positions were checked in write, and the indices are put as they
// are stored.
void zv_VRMLOut::writeSetGeometry(zv_FileWriter* out) {
  const int vertexCount = m_set->getPosSize();
  const std::vector<zv_FVector>& positions = m_set->getPositions();
  out->put(kPointsHead);
  for (int i = 0; i < vertexCount; ++i) putPoint(out, positions[i], i + 1 == vertexCount);
  out->put(kPointsTail);

  out->put("\t\t\t\tcoordIndex [\n");
  const int faceCount = m_set->getFaceSize();
  const size_t corners = static_cast<size_t>(m_set->getCornerCount());
  const std::vector<std::uint32_t>& indices = m_set->getFaceIndices();
  for (int f = 0; f < faceCount; ++f) {
    // Every face has the same number of corners, so with 3 corners face 2 starts at index 6. As
    // corners is a size_t, the product is not computed in int.
    putFace(out, indices.data() + corners * f, corners);
    out->put(f + 1 < faceCount ? ",\n" : "\n");
  }
  out->put("\t\t\t\t]\n");
}
