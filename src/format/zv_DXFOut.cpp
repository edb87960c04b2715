#include "format/zv_DXFOut.h"

#include "base/zv_ErrorQueue.h"
#include "format/zv_FileWriter.h"
#include "format/zv_WriteCheck.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"
#include "format/zv_SolidWalk.h"

namespace {

// The group codes of corner k: " 1k", " 2k", " 3k".
void putCorner(zv_FileWriter* out, int k, const zv_Vector& p) {
  const char digit = static_cast<char>('0' + k);
  const double values[3] = {p.x, p.y, p.z};
  for (int axis = 0; axis < 3; ++axis) {
    out->put(' ');
    out->put(static_cast<char>('1' + axis));
    out->put(digit);
    out->put('\n');
    out->putFixed(values[axis]);
    out->put('\n');
  }
}

// One 3DFACE of three or four corners.
void putFace(zv_FileWriter* out, const zv_Vector* corners, int count, bool triangle) {
  out->put(" 0\n3DFACE\n 8\nlayer1\n");
  for (int k = 0; k < count; ++k) putCorner(out, k, corners[k]);
  if (count == 3 && !triangle) putCorner(out, 3, corners[2]);
}

void reportPosition() {
  zv_ReportError("zv_DXFOut", "WriteDXFFile", 3, "Vertex Position Error.");
}

}  // namespace

zv_DXFOut::zv_DXFOut(zv_Solid* solid) : m_solid(solid) {}

zv_DXFOut::zv_DXFOut(zv_IndexFaceSet* set) : m_set(set) {}

zv_DXFOut::~zv_DXFOut() = default;

bool zv_DXFOut::WriteDXFFile(const std::string& fileName, bool triangle) {
  if (!m_solid && !m_set) return false;
  // A DXF file without a 3DFACE is no mesh to its reader: a shape without a
  // face is refused before any file is made.
  const int faces = m_solid ? m_solid->getLoopNum() : m_set->getFaceSize();
  if (faces <= 0) {
    zv_ReportError("zv_DXFOut", "WriteDXFFile", 2, "No Face Error.");
    return false;
  }
  // Only the faces' corners are written.
  if (m_set && !zv_WriteCheck::CornersFinite(*m_set)) {
    reportPosition();
    return false;
  }
  zv_FileWriter out;
  if (!out.open(fileName)) return false;
  out.put(" 0\nSECTION\n 2\nENTITIES\n 999\nCreated By Zovarin ToolKit\n");
  zv_Vector corners[4];
  if (m_solid) {
    const zv_SolidWalk walk(*m_solid);
    const std::vector<zv_Vector>& positions = walk.positions();
    for (size_t l = 0; l < walk.loops().size(); ++l) {
      const int* ids;
      size_t count = 0;
      // A 3DFACE has three or four corners: a loop of fewer (an edit may
      // leave one of two), or of more, is refused.
      if (!walk.ring(l, &ids, &count) || (count != 3 && count != 4)) {
        zv_ReportError("zv_DXFOut", "WriteDXFFile", 1, "Loop Vertex Number Error.");
        return false;
      }
      for (size_t k = 0; k < count; ++k) {
        corners[k] = positions[ids[k]];
        if (!zv_WriteCheck::Finite(corners[k])) {
          reportPosition();
          return false;
        }
      }
      putFace(&out, corners, static_cast<int>(count), triangle);
    }
  } else {
    const std::vector<zv_FVector>& positions = m_set->getPositions();
    const std::vector<std::uint32_t>& indices = m_set->getFaceIndices();
    const int count = m_set->getCornerCount();
    const int faceCount = m_set->getFaceSize();
    for (int f = 0; f < faceCount; ++f) {
      const std::uint32_t* ids = indices.data() + static_cast<size_t>(count) * f;
      for (int k = 0; k < count; ++k) corners[k] = positions[ids[k]];
      putFace(&out, corners, count, triangle);
    }
  }
  out.put(" 0\nENDSEC\n 0\nEOF\n");
  return out.commit();
}
