#include "render/zv_PointDraw.h"

#include <vector>

#include "render/zv_DrawShape.h"
#include "render/zv_GL.h"
#include "solid/zv_HalfEdge.h"
#include "scene/zv_Model.h"

namespace {

// Points in one GL_POINTS block while the size stays the same: glPointSize
// is not allowed inside a block.
class PointBatch {
public:
  explicit PointBatch(double size) : m_size(static_cast<GLfloat>(size)) {}

  void setSize(double size) {
    const GLfloat s = static_cast<GLfloat>(size);
    if (s == m_size) return;
    m_block.end();
    glPointSize(s);
    m_size = s;
  }
  void drawVertex(const zv_Vertex* vertex) {
    m_block.begin(GL_POINTS);
    glVertex3dv(&vertex->getPositionPtr()->x);
  }

private:
  GLfloat m_size;
  zv_GLBlock m_block;
};

double vertexSize(const zv_Vertex* vertex, double defaultSize) {
  return vertex->getSize() < 0 ? defaultSize : vertex->getSize();
}

const zv_DrawList<zv_Vertex>* vertexList(zv_SolidBase* solid) {
  if (!solid->getDataBase() || solid->getVertexNum() <= 0) return nullptr;
  if (!solid->isVertexCacheValid()) solid->makeVertexCache();
  return &solid->getVertexCache();
}

// Calls fn(id, position) for every live point that is shown, in id order.
template <typename Fn>
void forEachShownPoint(const zv_Point* points, Fn fn) {
  const zv_Array<zv_FVector>& array = points->getPointArray();
  const zv_IDAdmin& ids = array.getIDAdmin();
  const int none = ids.getBaseID() - 1;
  for (int id = ids.getNextUsedID(none); id != none; id = ids.getNextUsedID(id)) {
    if (points->getDrawMode(id)) fn(id, array.getData(id));
  }
}

}  // namespace

void zv_PointDraw::drawShapePoints(zv_Model* model, bool pick) {
  if (!model || !model->getShape()) return;
  glDisable(GL_LIGHTING);
  glPointSize(static_cast<GLfloat>(model->getPointSize()));
  zv_Shape* shape = model->getShape();
  const int type = shape->getObjectType();
  zv_SolidBase* solid = zv_IsSolidType(type) ? zv_AsSolid(shape) : nullptr;
  zv_Point* points = zv_IsPointSetType(type) ? zv_AsPointSet(shape) : nullptr;
  zv_IndexFaceSet* set = zv_IsFaceSetType(type) ? zv_AsFaceSet(shape) : nullptr;
  if (!solid && !points && !set) return;
  if (pick) {
    if (solid) drawSolidPick(model, solid);
    if (points) drawPointSetPick(points);
    if (set) drawIFSPick(set);
    return;
  }
  const zv_DrawColor choice = zv_ChooseDrawColor(model, zv_ModelPointColor(model));
  if (choice.mode == zv_DrawColor::NONE) return;
  if (choice.mode == zv_DrawColor::PALETTE && solid) {
    drawSolidPalette(model, solid);
    return;
  }
  if (choice.mode == zv_DrawColor::PALETTE && points) {
    drawPointSetPalette(model, points);
    return;
  }
  zv_GLColor(choice.color);
  if (solid) drawSolidPoints(model, solid);
  if (points) drawPointSetPoints(points);
  if (set) drawIFSPoints(set);
}

void zv_PointDraw::drawSolidPoints(zv_Model* model, zv_SolidBase* solid) {
  const zv_DrawList<zv_Vertex>* vertices = vertexList(solid);
  if (!vertices) return;
  const double size = model->getPointSize();
  PointBatch batch(size);
  zv_ForEachListed(*vertices, model->getReverseDrawMode(), [&](zv_Vertex* vertex) {
    batch.setSize(vertexSize(vertex, size));
    batch.drawVertex(vertex);
  });
}

void zv_PointDraw::drawSolidPalette(zv_Model* model, zv_SolidBase* solid) {
  const zv_DrawList<zv_Vertex>* vertices = vertexList(solid);
  if (!vertices) return;
  const zv_Color* defaultColor = zv_ModelPointColor(model);
  const int paletteSize = solid->getPaletteSize();
  const double size = model->getPointSize();
  int current = -2;
  PointBatch batch(size);
  zv_ForEachListed(*vertices, model->getReverseDrawMode(), [&](zv_Vertex* vertex) {
    if (vertex->getElemMaterialMode() == 0) return;
    const int id = zv_ElementPaletteID(vertex, paletteSize);
    if (id != current) {
      zv_GLColor(id < 0 ? defaultColor : solid->getMaterial(id)->getAmbient());
      current = id;
    }
    batch.setSize(vertexSize(vertex, size));
    batch.drawVertex(vertex);
  });
}

void zv_PointDraw::drawSolidPick(zv_Model* model, zv_SolidBase* solid) {
  const zv_DrawList<zv_Vertex>* vertices = vertexList(solid);
  if (!vertices) return;
  zv_GLClientArrays(false, false, false);
  zv_ForEachListed(*vertices, model->getReverseDrawMode(), [](zv_Vertex* vertex) {
    glPushName(static_cast<GLuint>(vertex->getID()) * 3u + 2u);
    glBegin(GL_POINTS);
    glVertex3dv(&vertex->getPositionPtr()->x);
    glEnd();
    glPopName();
  });
}

void zv_PointDraw::drawPointSetPoints(zv_Point* points) {
  const zv_Array<zv_FVector>& array = points->getPointArray();
  if (m_arrayMode && array.isDense() && points->isAllDrawn()) {
    if (points->getSize() <= 0) return;
    zv_GLClientArrays(true, false, false);
    glVertexPointer(3, GL_FLOAT, 0, array.getArray());
    glDrawArrays(GL_POINTS, 0, points->getSize());
    zv_GLClientArrays(false, false, false);
    return;
  }
  glBegin(GL_POINTS);
  forEachShownPoint(points, [](int, const zv_FVector* p) { glVertex3fv(&p->x); });
  glEnd();
}

void zv_PointDraw::drawPointSetPalette(zv_Model* model, zv_Point* points) {
  const zv_Color* defaultColor = zv_ModelPointColor(model);
  const int paletteSize = points->getPaletteSize();
  int current = -2;
  glBegin(GL_POINTS);
  forEachShownPoint(points, [&](int id, const zv_FVector* p) {
    int colorID = points->getColorID(id);
    if (colorID < 0 || colorID >= paletteSize) colorID = -1;
    if (colorID != current) {
      zv_GLColor(colorID < 0 ? defaultColor : points->getMaterial(colorID)->getAmbient());
      current = colorID;
    }
    glVertex3fv(&p->x);
  });
  glEnd();
}

void zv_PointDraw::drawPointSetPick(zv_Point* points) {
  zv_GLClientArrays(false, false, false);
  forEachShownPoint(points, [](int id, const zv_FVector* p) {
    glPushName(static_cast<GLuint>(id) * 3u + 2u);
    glBegin(GL_POINTS);
    glVertex3fv(&p->x);
    glEnd();
    glPopName();
  });
}

void zv_PointDraw::drawIFSPoints(zv_IndexFaceSet* set) {
  const std::vector<zv_FVector>& positions = set->getPositions();
  const int count = set->getPosSize();
  if (count <= 0 || static_cast<int>(positions.size()) < count) return;
  if (m_arrayMode) {
    zv_GLClientArrays(true, false, false);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glDrawArrays(GL_POINTS, 0, count);
    zv_GLClientArrays(false, false, false);
    return;
  }
  glBegin(GL_POINTS);
  for (int i = 0; i < count; ++i) glVertex3fv(&positions[i].x);
  glEnd();
}

void zv_PointDraw::drawIFSPick(zv_IndexFaceSet* set) {
  zv_GLClientArrays(false, false, false);
  const std::vector<zv_FVector>& positions = set->getPositions();
  const int count = set->getPosSize();
  for (int i = 0; i < count && i < static_cast<int>(positions.size()); ++i) {
    glPushName(static_cast<GLuint>(i) * 3u + 2u);
    glBegin(GL_POINTS);
    glVertex3fv(&positions[i].x);
    glEnd();
    glPopName();
  }
}
