/*
 * Turns the vertices of a solid, a point set or a face set into OpenGL points. drawShapePoints
 * sets lighting, size and colour first, and the drawer it picks by shape type relies on them.
 * Solids go through zv_DrawElements with a size per vertex; point sets walk their used ids, or go
 * out as one array when ids and slots coincide; face sets run through their positions by index.
 */
#include "render/zv_PointDraw.h"

#include <vector>

#include "render/zv_DrawShape.h"
#include "render/zv_GL.h"
#include "solid/zv_HalfEdge.h"
#include "scene/zv_Model.h"

namespace {

void setPointSize(GLfloat size) { glPointSize(size); }

// Taking the vertex as const selects the read-only position, since asking for the writable one
// counts as an edit of the solid.
void drawVertex(const zv_Vertex* vertex, zv_GLBlock& block) {
  block.begin(GL_POINTS);
  glVertex3dv(&vertex->getPositionPtr()->x);
}

// Negative means no size of its own, zero counts as set: with a default of 4, a vertex at -1 is
// drawn at 4 and one at 2 at 2.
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
  // The id just below the base serves as both start and end mark. With base 0 and ids 0 and 2 in
  // use, the walk goes -1, 0, 2, -1; with no id in use the first step already returns -1 and fn is
  // not called.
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
  zv_ElementPass pass;
  // Picking bypasses the colour choice, so a model whose material modes draw nothing can still be
  // picked.
  if (pick) {
    pass.mode = zv_ElementPass::PICK;
    pass.nameOffset = 2;
  } else {
    const zv_DrawColor choice = zv_ChooseDrawColor(model, zv_ModelPointColor(model));
    if (choice.mode == zv_DrawColor::NONE) return;
    if (choice.mode == zv_DrawColor::PALETTE && (solid || points)) {
      pass.mode = zv_ElementPass::PALETTE;
      pass.palette = shape;
      pass.defaultColor = choice.color;
    } else {
      zv_GLColor(choice.color);
    }
  }
  if (solid) drawSolidPoints(model, solid, pass);
  if (points) drawPointSet(points, pass);
  if (set) {
    if (pick) {
      drawIFSPick(set);
    } else {
      drawIFSPoints(set);
    }
  }
}

void zv_PointDraw::drawSolidPoints(zv_Model* model, zv_SolidBase* solid,
                                  const zv_ElementPass& pass) {
  const zv_DrawList<zv_Vertex>* vertices = vertexList(solid);
  if (!vertices) return;
  if (pass.mode == zv_ElementPass::PICK) zv_GLClientArrays(false, false, false);
  const double size = model->getPointSize();
  zv_SizedBatch batch(size, setPointSize);
  zv_DrawElements(
      *vertices, model->getReverseDrawMode(), pass, batch,
      [&](const zv_Vertex* vertex) { return vertexSize(vertex, size); }, drawVertex);
}

void zv_PointDraw::drawPointSet(zv_Point* points, const zv_ElementPass& pass) {
  if (pass.mode == zv_ElementPass::PICK) {
    zv_GLClientArrays(false, false, false);
    forEachShownPoint(points, [&](int id, const zv_FVector* p) {
      // Point 4 gets name 14. The id is used rather than a running count, so holes and hidden
      // points do not shift the names of the others.
      glPushName(static_cast<GLuint>(id) * 3u + pass.nameOffset);
      glBegin(GL_POINTS);
      glVertex3fv(&p->x);
      glEnd();
      glPopName();
    });
    return;
  }
  const zv_Array<zv_FVector>& array = points->getPointArray();
  // One array call draws consecutive slots in the current colour, so it fits only when there are
  // no holes, no hidden points and no colours per point. Otherwise the points are visited one by
  // one.
  if (pass.mode == zv_ElementPass::COLOR && m_arrayMode && array.isDense() &&
      points->isAllDrawn()) {
    if (points->getSize() <= 0) return;
    zv_GLClientArrays(true, false, false);
    glVertexPointer(3, GL_FLOAT, 0, array.getArray());
    glDrawArrays(GL_POINTS, 0, points->getSize());
    zv_GLClientArrays(false, false, false);
    return;
  }
  zv_PaletteColors colors(pass.palette, pass.defaultColor);
  glBegin(GL_POINTS);
  forEachShownPoint(points, [&](int id, const zv_FVector* p) {
    // A colour may change between glBegin and glEnd, so the whole set stays in one block, unlike
    // the pick names above.
    if (pass.mode == zv_ElementPass::PALETTE) colors.use(points->getColorID(id));
    glVertex3fv(&p->x);
  });
  glEnd();
}

void zv_PointDraw::drawIFSPoints(zv_IndexFaceSet* set) {
  const std::vector<zv_FVector>& positions = set->getPositions();
  const int count = set->getPosSize();
  // The count comes from the set, not from the array, so it is checked before that many positions
  // are read: a count of 8 with 6 stored draws nothing.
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
  // Stops at the shorter of count and array, and an empty set makes no names.
  for (int i = 0; i < count && i < static_cast<int>(positions.size()); ++i) {
    glPushName(static_cast<GLuint>(i) * 3u + 2u);
    glBegin(GL_POINTS);
    glVertex3fv(&positions[i].x);
    glEnd();
    glPopName();
  }
}
