#include "render/zv_FaceDraw.h"

#include <utility>
#include <vector>

#include "render/zv_DrawShape.h"
#include "render/zv_GL.h"
#include "solid/zv_HalfEdge.h"
#include "scene/zv_Model.h"

namespace {

// Calls f(a, b, c) with the corners of each triangle of a tessellated loop,
// in order; a triangle naming a vertex the loop does not hold is left out
// whole, and so are the indices after the last full triangle.
template <typename F>
void forEachTessellationTriangle(const zv_Loop* loop, F&& f) {
  const std::vector<zv_Vertex*>& vertices = loop->getTesselateVertex();
  const std::vector<int>& indices = loop->getTesselateIndex();
  const int count = static_cast<int>(vertices.size());
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const zv_Vertex* corners[3] = {nullptr, nullptr, nullptr};
    for (int k = 0; k < 3; ++k) {
      const int index = indices[i + k];
      if (index >= 0 && index < count) corners[k] = vertices[index];
    }
    if (!corners[0] || !corners[1] || !corners[2]) continue;
    f(*corners[0], *corners[1], *corners[2]);
  }
}

// The triangles of a tessellated loop, after the normal when one is given;
// false when the loop is not tessellated (it is then drawn as one polygon).
bool drawTessellation(zv_Loop* loop, zv_GLBlock* block, const zv_Vector* normal) {
  if (!loop->isTesselated()) return false;
  block->begin(GL_TRIANGLES);
  if (normal) glNormal3dv(&normal->x);
  forEachTessellationTriangle(loop, [](const zv_Vertex& a, const zv_Vertex& b,
                                       const zv_Vertex& c) {
    glVertex3dv(&a.getPositionPtr()->x);
    glVertex3dv(&b.getPositionPtr()->x);
    glVertex3dv(&c.getPositionPtr()->x);
  });
  return true;
}

// One polygon over the loop's ring, from its first half until it comes round.
void drawRing(zv_Loop* loop, zv_GLBlock* block, bool vertexNormals) {
  zv_Half* first = loop->getOneHalf();
  if (!first) return;
  block->end();
  glBegin(GL_POLYGON);
  zv_Half* half = first;
  do {
    zv_Vertex* vertex = half->getVertex();
    if (vertex) {
      // Read as const: the position handed out for writing counts as an edit.
      const zv_Vector* position = std::as_const(*vertex).getPositionPtr();
      if (vertexNormals) {
        const zv_Vector* normal = vertex->getNormalPtr();
        if (normal) {
          glNormal3dv(&normal->x);
          glVertex3dv(&position->x);
        }
      } else {
        glVertex3dv(&position->x);
      }
    }
    half = half->getNext();
  } while (half && half != first);
  glEnd();
}

// Flat: the loop normal, then its triangles or its polygon. Skipped loops
// and loops without a normal draw nothing.
void drawLoopFlat(zv_Loop* loop, zv_GLBlock* block) {
  if (loop->getDrawSkip() != 0) return;
  const zv_Vector* normal = loop->getNormal();
  if (!normal) return;
  if (drawTessellation(loop, block, normal)) return;
  block->end();
  glNormal3dv(&normal->x);
  drawRing(loop, block, false);
}

void drawLoopSmooth(zv_Loop* loop, zv_GLBlock* block) {
  if (loop->getDrawSkip() != 0) return;
  drawRing(loop, block, true);
}

void drawLoopPick(zv_Loop* loop) {
  glPushName(static_cast<GLuint>(loop->getID()) * 3u);
  {
    zv_GLBlock block;
    if (!drawTessellation(loop, &block, nullptr)) drawRing(loop, &block, false);
  }
  glPopName();
}

// Prefetch stages of a loop walk: its tessellation lists, then its
// tessellation vertices. Like every reader here they read through const,
// as the lists and positions handed out for writing count as edits.
struct LoopLists {
  void operator()(const zv_Loop* loop) const {
    __builtin_prefetch(loop->getTesselateVertex().data());
    __builtin_prefetch(loop->getTesselateIndex().data());
  }
};
struct LoopVertices {
  void operator()(const zv_Loop* loop) const {
    const std::vector<zv_Vertex*>& vertices = loop->getTesselateVertex();
    for (std::size_t i = 0; i < vertices.size() && i < 4; ++i) {
      const zv_Vertex* vertex = vertices[i];
      if (vertex) __builtin_prefetch(vertex->getPositionPtr());
    }
  }
};

// What the flat and smooth paths of a face set draw from.
struct FaceSetArrays {
  GLenum primitive = 0;
  const zv_FVector* positions = nullptr;
  const zv_FVector* normals = nullptr;  // one per face (flat) or vertex (smooth)
  const std::uint32_t* indices = nullptr;
  int corners = 0;
  int faces = 0;
};

// The set-up the flat and smooth paths share: the material, the shade model
// and the normals brought up to date. False when there is nothing to draw
// (no face type, or fewer normals than the arrays need).
bool prepareFaceSet(zv_Model* model, zv_IndexFaceSet* set, bool lighting, bool modelOnly,
                    bool smooth, FaceSetArrays* out) {
  out->primitive = zv_FacePrimitive(set);
  if (!out->primitive) return false;
  zv_ApplyModelMaterial(model, lighting, modelOnly);
  glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
  if (smooth) {
    set->updateVertexNormals();
  } else {
    set->updateFaceNormals();
  }
  const std::vector<zv_FVector>& positions = set->getPositions();
  const std::vector<zv_FVector>& normals =
      smooth ? set->getVertexNormals() : set->getFaceNormals();
  out->corners = set->getCornerCount();
  out->faces = set->getFaceSize();
  const std::size_t needed = smooth ? positions.size() : static_cast<std::size_t>(out->faces);
  if (out->faces < 0 || normals.size() < needed) return false;
  out->positions = positions.data();
  out->normals = normals.data();
  out->indices = set->getFaceIndices().data();
  return true;
}

// The flat picture of a solid as plain triangles, kept in the solid's draw
// copy: per triangle the loop normal and its three corners, 12 floats. A
// frame then sends them straight from one array instead of walking the
// loops, their rings and their tessellation vertices.
constexpr int kFlatTriangles = 1;
constexpr std::size_t kTriangleFloats = 12;

void appendTriangle(std::vector<float>* out, const zv_Vector& normal, const zv_Vector& a,
                    const zv_Vector& b, const zv_Vector& c) {
  for (const zv_Vector* v : {&normal, &a, &b, &c}) {
    out->push_back(static_cast<float>(v->x));
    out->push_back(static_cast<float>(v->y));
    out->push_back(static_cast<float>(v->z));
  }
}

// One loop as drawLoopFlat draws it: skipped loops and loops without a
// normal give nothing; a tessellated loop its triangles (as
// forEachTessellationTriangle gives them); any other loop its polygon as a
// fan, each triangle ending at the ring's first vertex, which gives a flat
// polygon its colour.
void appendLoopFlat(zv_Loop* loop, std::vector<float>* out, std::vector<const zv_Vector*>* ring) {
  if (loop->getDrawSkip() != 0) return;
  const zv_Vector* normal = loop->getNormal();
  if (!normal) return;
  if (loop->isTesselated()) {
    forEachTessellationTriangle(loop, [&](const zv_Vertex& a, const zv_Vertex& b,
                                          const zv_Vertex& c) {
      appendTriangle(out, *normal, *a.getPositionPtr(), *b.getPositionPtr(), *c.getPositionPtr());
    });
    return;
  }
  zv_Half* first = loop->getOneHalf();
  if (!first) return;
  ring->clear();
  zv_Half* half = first;
  do {
    if (const zv_Vertex* vertex = half->getVertex()) ring->push_back(vertex->getPositionPtr());
    half = half->getNext();
  } while (half && half != first);
  for (std::size_t i = 1; i + 1 < ring->size(); ++i) {
    appendTriangle(out, *normal, *(*ring)[i], *(*ring)[i + 1], *(*ring)[0]);
  }
}

// The solid's flat triangles in draw-list order, made again when the solid
// or one of its elements changed since they were made.
const std::vector<float>& flatTriangles(zv_SolidBase* solid, const zv_DrawList<zv_Loop>& loops) {
  zv_DrawCopy& copy = solid->getDrawCopy();
  if (copy.kind == kFlatTriangles && copy.stamp == solid->getDrawStamp()) return copy.data;
  copy.data.clear();
  copy.data.reserve(loops.size() * kTriangleFloats);
  std::vector<const zv_Vector*> ring;
  zv_ForEachListed(
      loops, false, [&](zv_Loop* loop) { appendLoopFlat(loop, &copy.data, &ring); }, LoopLists(),
      LoopVertices());
  // Counted after the walk, which may have computed normals and tessellations.
  copy.kind = kFlatTriangles;
  copy.stamp = solid->getDrawStamp();
  return copy.data;
}

// The triangles in one block, from the last to the first when reverse: the
// triangles of one loop never overlap, so that is the loops' reverse order.
void drawFlatTriangles(const std::vector<float>& triangles, bool reverse) {
  const std::size_t count = triangles.size() / kTriangleFloats;
  if (count == 0) return;
  const float* first = triangles.data();
  glBegin(GL_TRIANGLES);
  if (reverse) {
    for (std::size_t i = count; i-- > 0;) {
      const float* t = first + i * kTriangleFloats;
      glNormal3fv(t);
      glVertex3fv(t + 3);
      glVertex3fv(t + 6);
      glVertex3fv(t + 9);
    }
  } else {
    const float* end = first + count * kTriangleFloats;
    for (const float* t = first; t != end; t += kTriangleFloats) {
      glNormal3fv(t);
      glVertex3fv(t + 3);
      glVertex3fv(t + 6);
      glVertex3fv(t + 9);
    }
  }
  glEnd();
}

// The solid's loop list, rebuilt when stale; null when there is nothing to
// draw.
const zv_DrawList<zv_Loop>* loopList(zv_SolidBase* solid) {
  if (!solid->getDataBase() || solid->getLoopNum() <= 0) return nullptr;
  if (!solid->isLoopCacheValid()) solid->makeLoopCache();
  return &solid->getLoopCache();
}

}  // namespace

void zv_FaceDraw::drawShapeFaces(zv_Model* model, bool lighting, int drawMode, bool pick) {
  if (!model || !model->getShape()) return;
  zv_GLFaceCulling(drawMode);
  zv_Shape* shape = model->getShape();
  const int type = shape->getObjectType();
  zv_SolidBase* solid = zv_IsSolidType(type) ? zv_AsSolid(shape) : nullptr;
  zv_IndexFaceSet* set = zv_IsFaceSetType(type) ? zv_AsFaceSet(shape) : nullptr;
  if (!solid && !set) return;
  if (pick) {
    drawPick(model, solid, set);
    return;
  }
  bool modelOnly = true;
  switch (model->getMaterialMode()) {
    case ZV_MODEL_MATERIAL_MODEL:
      break;
    case ZV_MODEL_MATERIAL_SHAPE:
      if (shape->getMaterialMode() == ZV_SHAPE_MATERIAL_ELEMENT) {
        drawPalette(model, solid, set, lighting);
        return;
      }
      if (shape->getMaterialMode() != ZV_SHAPE_MATERIAL_ONE) return;
      modelOnly = false;
      break;
    default:
      return;
  }
  if (model->getSmoothMode()) {
    drawSmooth(model, solid, set, lighting, modelOnly);
  } else {
    drawFlat(model, solid, set, lighting, modelOnly);
  }
}

// --- dispatch: exactly one of solid and set is not null --------------------

void zv_FaceDraw::drawPick(zv_Model* model, zv_SolidBase* solid, zv_IndexFaceSet* set) {
  solid ? drawSolidPick(model, solid) : drawIFSPick(set);
}

void zv_FaceDraw::drawPalette(zv_Model* model, zv_SolidBase* solid, zv_IndexFaceSet* set,
                              bool lighting) {
  solid ? drawSolidPalette(model, solid, lighting) : drawIFSPalette(model, set, lighting);
}

void zv_FaceDraw::drawSmooth(zv_Model* model, zv_SolidBase* solid, zv_IndexFaceSet* set,
                             bool lighting, bool modelOnly) {
  solid ? drawSolidSmooth(model, solid, lighting, modelOnly)
        : drawIFSSmooth(model, set, lighting, modelOnly);
}

void zv_FaceDraw::drawFlat(zv_Model* model, zv_SolidBase* solid, zv_IndexFaceSet* set,
                           bool lighting, bool modelOnly) {
  solid ? drawSolidFlat(model, solid, lighting, modelOnly)
        : drawIFSFlat(model, set, lighting, modelOnly);
}

// --- face sets -------------------------------------------------------------

void zv_FaceDraw::drawIFSFlat(zv_Model* model, zv_IndexFaceSet* set, bool lighting,
                              bool modelOnly) {
  FaceSetArrays a;
  if (!prepareFaceSet(model, set, lighting, modelOnly, false, &a)) return;
  glBegin(a.primitive);
  const std::uint32_t* index = a.indices;
  for (int f = 0; f < a.faces; ++f) {
    glNormal3fv(&a.normals[f].x);
    for (int c = 0; c < a.corners; ++c) glVertex3fv(&a.positions[*index++].x);
  }
  glEnd();
}

void zv_FaceDraw::drawIFSSmooth(zv_Model* model, zv_IndexFaceSet* set, bool lighting,
                                bool modelOnly) {
  FaceSetArrays a;
  if (!prepareFaceSet(model, set, lighting, modelOnly, true, &a)) return;
  const int count = a.corners * a.faces;
  if (m_arrayMode) {
    zv_GLClientArrays(true, true, false);
    glVertexPointer(3, GL_FLOAT, 0, a.positions);
    glNormalPointer(GL_FLOAT, 0, a.normals);
    glDrawElements(a.primitive, count, GL_UNSIGNED_INT, a.indices);
    zv_GLClientArrays(false, false, false);
    return;
  }
  glBegin(a.primitive);
  for (int i = 0; i < count; ++i) {
    glNormal3fv(&a.normals[a.indices[i]].x);
    glVertex3fv(&a.positions[a.indices[i]].x);
  }
  glEnd();
}

void zv_FaceDraw::drawIFSPalette(zv_Model* model, zv_IndexFaceSet* set, bool lighting) {
  const GLenum primitive = zv_FacePrimitive(set);
  if (!primitive) return;
  glShadeModel(GL_FLAT);
  set->updateFaceNormals();
  const std::vector<zv_FVector>& positions = set->getPositions();
  const std::vector<zv_FVector>& normals = set->getFaceNormals();
  const std::vector<std::uint32_t>& indices = set->getFaceIndices();
  const std::vector<int>& materialIDs = set->getFaceMaterialIDs();
  const int corners = set->getCornerCount();
  const int faces = set->getFaceSize();
  if (static_cast<int>(normals.size()) < faces) return;
  const bool perFace = set->isFaceMaterialIDUsed() && static_cast<int>(materialIDs.size()) >= faces;
  const int paletteSize = set->getPaletteSize();
  if (!perFace) zv_ApplyModelMaterial(model, lighting, true);
  // A material can't be switched on or off lighting inside a block, so the
  // block is reopened at each change of material.
  zv_GLBlock block;
  int current = -2;
  const std::uint32_t* index = indices.data();
  for (int f = 0; f < faces; ++f) {
    if (perFace) {
      int id = materialIDs[f];
      if (id < 0 || id >= paletteSize) id = -1;
      if (id != current) {
        block.end();
        if (id < 0) {
          zv_ApplyModelMaterial(model, lighting, true);
        } else {
          zv_ApplyMaterial(set->getMaterial(id), lighting);
        }
        current = id;
      }
    }
    block.begin(primitive);
    glNormal3fv(&normals[f].x);
    for (int c = 0; c < corners; ++c) glVertex3fv(&positions[*index++].x);
  }
}

void zv_FaceDraw::drawIFSPick(zv_IndexFaceSet* set) {
  if (!zv_FacePrimitive(set)) return;
  zv_GLClientArrays(false, false, false);
  const std::vector<zv_FVector>& positions = set->getPositions();
  const std::vector<std::uint32_t>& indices = set->getFaceIndices();
  const int corners = set->getCornerCount();
  const int faces = set->getFaceSize();
  const std::uint32_t* index = indices.data();
  for (int f = 0; f < faces; ++f) {
    glPushName(static_cast<GLuint>(f) * 3u);
    glBegin(GL_POLYGON);
    for (int c = 0; c < corners; ++c) glVertex3fv(&positions[*index++].x);
    glEnd();
    glPopName();
  }
}

// --- solids ----------------------------------------------------------------

void zv_FaceDraw::drawSolidFlat(zv_Model* model, zv_SolidBase* solid, bool lighting,
                                bool modelOnly) {
  const zv_DrawList<zv_Loop>* loops = loopList(solid);
  if (!loops) return;
  const std::vector<float>& triangles = flatTriangles(solid, *loops);
  zv_ApplyModelMaterial(model, lighting, modelOnly);
  glShadeModel(GL_FLAT);
  drawFlatTriangles(triangles, model->getReverseDrawMode());
}

void zv_FaceDraw::drawSolidSmooth(zv_Model* model, zv_SolidBase* solid, bool lighting,
                                  bool modelOnly) {
  const zv_DrawList<zv_Loop>* loops = loopList(solid);
  if (!loops) return;
  zv_ApplyModelMaterial(model, lighting, modelOnly);
  glShadeModel(GL_SMOOTH);
  zv_GLBlock block;
  zv_ForEachListed(*loops, model->getReverseDrawMode(),
                   [&](zv_Loop* loop) { drawLoopSmooth(loop, &block); });
}

void zv_FaceDraw::drawSolidPalette(zv_Model* model, zv_SolidBase* solid, bool lighting) {
  const zv_DrawList<zv_Loop>* loops = loopList(solid);
  if (!loops) return;
  glShadeModel(GL_FLAT);
  const int paletteSize = solid->getPaletteSize();
  int current = -2;
  zv_GLBlock block;
  zv_ForEachListed(*loops, model->getReverseDrawMode(), [&](zv_Loop* loop) {
    if (loop->getElemMaterialMode() == 0) return;
    const int id = zv_ElementPaletteID(loop, paletteSize);
    if (id != current) {
      block.end();
      if (id < 0) {
        zv_ApplyModelMaterial(model, lighting, true);
      } else {
        zv_ApplyMaterial(solid->getMaterial(id), lighting);
      }
      current = id;
    }
    drawLoopFlat(loop, &block);
  });
}

void zv_FaceDraw::drawSolidPick(zv_Model* model, zv_SolidBase* solid) {
  const zv_DrawList<zv_Loop>* loops = loopList(solid);
  if (!loops) return;
  zv_GLClientArrays(false, false, false);
  zv_ForEachListed(*loops, model->getReverseDrawMode(), [](zv_Loop* loop) { drawLoopPick(loop); });
}
