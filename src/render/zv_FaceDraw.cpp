#include "render/zv_FaceDraw.h"

#include <utility>
#include <vector>

#include "render/zv_DrawShape.h"
#include "render/zv_GL.h"
#include "solid/zv_HalfEdge.h"
#include "scene/zv_Model.h"

namespace {

// The triangles of a tessellated loop, after the normal when one is given;
// false when the loop is not tessellated (it is then drawn as one polygon).
bool drawTessellation(zv_Loop* loop, zv_GLBlock* block, const zv_Vector* normal) {
  if (!loop->isTesselated()) return false;
  const std::vector<zv_Vertex*>& vertices = loop->getTesselateVertex();
  const std::vector<int>& indices = loop->getTesselateIndex();
  block->begin(GL_TRIANGLES);
  if (normal) glNormal3dv(&normal->x);
  for (int index : indices) {
    if (index < 0 || index >= static_cast<int>(vertices.size()) || !vertices[index]) continue;
    glVertex3dv(&vertices[index]->getPositionPtr()->x);
  }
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
      if (vertexNormals) {
        const zv_Vector* normal = vertex->getNormalPtr();
        if (normal) {
          glNormal3dv(&normal->x);
          glVertex3dv(&vertex->getPositionPtr()->x);
        }
      } else {
        glVertex3dv(&vertex->getPositionPtr()->x);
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
// tessellation vertices.
struct LoopLists {
  void operator()(zv_Loop* loop) const {
    __builtin_prefetch(loop->getTesselateVertex().data());
    __builtin_prefetch(loop->getTesselateIndex().data());
  }
};
struct LoopVertices {
  void operator()(zv_Loop* loop) const {
    const std::vector<zv_Vertex*>& vertices = loop->getTesselateVertex();
    for (std::size_t i = 0; i < vertices.size() && i < 4; ++i) {
      if (vertices[i]) __builtin_prefetch(vertices[i]->getPositionPtr());
    }
  }
};

// The solid's loop list, rebuilt when stale; null when there is nothing to
// draw.
const zv_DrawList<zv_Loop>* loopList(zv_SolidBase* solid) {
  if (!solid->getDataBase() || solid->getLoopNum() <= 0) return nullptr;
  if (!solid->isLoopCacheValid()) solid->makeLoopCache();
  return &solid->getLoopCache();
}

}  // namespace

void zv_FaceDraw::applyMaterial(const zv_Material* material, bool lighting) {
  if (!material) return;
  if (!lighting) {
    glDisable(GL_LIGHTING);
    zv_GLColor(material->getAmbient());
    return;
  }
  glEnable(GL_LIGHTING);
  const std::pair<GLenum, const zv_Color*> colors[] = {{GL_AMBIENT, material->getAmbient()},
                                                       {GL_DIFFUSE, material->getDiffuse()},
                                                       {GL_SPECULAR, material->getSpecular()},
                                                       {GL_EMISSION, material->getEmission()}};
  GLfloat rgba[4];
  for (const auto& color : colors) {
    zv_ColorArray(color.second, rgba);
    glMaterialfv(GL_FRONT, color.first, rgba);
  }
  const GLfloat shininess = material->getShininess();
  glMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
}

void zv_FaceDraw::applyModelMaterial(zv_Model* model, bool lighting, bool modelOnly) {
  zv_Shape* shape = model->getShape();
  if (!modelOnly && shape) {
    applyMaterial(shape->getMaterial(0), lighting);
  } else {
    applyMaterial(model->getEffectiveMaterial(), lighting);
  }
}

void zv_FaceDraw::drawShapeFaces(zv_Model* model, bool lighting, int drawMode, bool pick) {
  if (!model || !model->getShape()) return;
  if ((drawMode & 4) && (drawMode & 16)) {
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  } else if ((drawMode & 4) && (drawMode & 8)) {
    glCullFace(GL_FRONT);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_BACK, GL_FILL);
  } else {
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT, GL_FILL);
  }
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
    case 1:
      break;
    case 2:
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
  const GLenum primitive = zv_FacePrimitive(set);
  if (!primitive) return;
  applyModelMaterial(model, lighting, modelOnly);
  glShadeModel(GL_FLAT);
  set->updateFaceNormals();
  const std::vector<zv_FVector>& positions = set->getPositions();
  const std::vector<zv_FVector>& normals = set->getFaceNormals();
  const std::vector<std::uint32_t>& indices = set->getFaceIndices();
  const int corners = set->getCornerCount();
  const int faces = set->getFaceSize();
  if (static_cast<int>(normals.size()) < faces) return;
  glBegin(primitive);
  const std::uint32_t* index = indices.data();
  for (int f = 0; f < faces; ++f) {
    glNormal3fv(&normals[f].x);
    for (int c = 0; c < corners; ++c) glVertex3fv(&positions[*index++].x);
  }
  glEnd();
}

void zv_FaceDraw::drawIFSSmooth(zv_Model* model, zv_IndexFaceSet* set, bool lighting,
                                bool modelOnly) {
  const GLenum primitive = zv_FacePrimitive(set);
  if (!primitive) return;
  applyModelMaterial(model, lighting, modelOnly);
  glShadeModel(GL_SMOOTH);
  set->updateVertexNormals();
  const std::vector<zv_FVector>& positions = set->getPositions();
  const std::vector<zv_FVector>& normals = set->getVertexNormals();
  const std::vector<std::uint32_t>& indices = set->getFaceIndices();
  if (normals.size() < positions.size()) return;
  const int count = set->getCornerCount() * set->getFaceSize();
  if (m_arrayMode) {
    zv_GLClientArrays(true, true, false);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glNormalPointer(GL_FLOAT, 0, normals.data());
    glDrawElements(primitive, count, GL_UNSIGNED_INT, indices.data());
    zv_GLClientArrays(false, false, false);
    return;
  }
  glBegin(primitive);
  for (int i = 0; i < count; ++i) {
    glNormal3fv(&normals[indices[i]].x);
    glVertex3fv(&positions[indices[i]].x);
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
  if (!perFace) applyModelMaterial(model, lighting, true);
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
          applyModelMaterial(model, lighting, true);
        } else {
          applyMaterial(set->getMaterial(id), lighting);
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
  applyModelMaterial(model, lighting, modelOnly);
  glShadeModel(GL_FLAT);
  zv_GLBlock block;
  zv_ForEachListed(
      *loops, model->getReverseDrawMode(), [&](zv_Loop* loop) { drawLoopFlat(loop, &block); },
      LoopLists(), LoopVertices());
}

void zv_FaceDraw::drawSolidSmooth(zv_Model* model, zv_SolidBase* solid, bool lighting,
                                  bool modelOnly) {
  const zv_DrawList<zv_Loop>* loops = loopList(solid);
  if (!loops) return;
  applyModelMaterial(model, lighting, modelOnly);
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
        applyModelMaterial(model, lighting, true);
      } else {
        applyMaterial(solid->getMaterial(id), lighting);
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
