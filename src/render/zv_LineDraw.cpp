/*
 * Turns a model's solid or face set into OpenGL lines. drawShapeLines sets lighting, width and
 * colour, settles on a pass (pick names, palette or one colour) and hands over to a drawer that
 * relies on that state. For solids, zv_DrawElements walks the cached edge list with edgeWidth and
 * drawEdge as callbacks. Face sets bypass it and read their index pairs directly, so they get one
 * width and one colour.
 */
#include "render/zv_LineDraw.h"

#include <vector>

#include "math/zv_Curve.h"
#include "render/zv_DrawShape.h"
#include "render/zv_GL.h"
#include "solid/zv_HalfEdge.h"
#include "scene/zv_Model.h"

namespace {

void setLineWidth(GLfloat width) { glLineWidth(width); }

// The edge's curve samples as a strip, or the segment between the vertices
// of its two halves into the open GL_LINES block; nothing when a half or
// vertex is missing.
void drawEdge(zv_Edge* edge, zv_GLBlock& block) {
  if (zv_Curve* curve = edge->getCurve()) {
    // glBegin calls cannot nest, so the open block is closed before the curve's strip starts. The
    // next straight edge asks for GL_LINES again.
    block.end();
    curve->makeCache();
    glBegin(GL_LINE_STRIP);
    for (const zv_Vector& p : *curve->getPosCache()) glVertex3dv(&p.x);
    glEnd();
    return;
  }
  const zv_Half* left = edge->getLeftHalf();
  const zv_Half* right = edge->getRightHalf();
  if (!left || !right || !left->getVertex() || !right->getVertex()) return;
  // Read as const: the position handed out for writing counts as an edit.
  const zv_Vertex* start = left->getVertex();
  const zv_Vertex* end = right->getVertex();
  block.begin(GL_LINES);
  glVertex3dv(&start->getPositionPtr()->x);
  glVertex3dv(&end->getPositionPtr()->x);
}

// A negative width means the edge has none of its own; zero counts as set. With a default of 2, an
// edge at -1 gives 2 and one at 0.5 gives 0.5.
double edgeWidth(const zv_Edge* edge, double defaultWidth) {
  return edge->getWidth() < 0 ? defaultWidth : edge->getWidth();
}

// Null when there is nothing to draw, so callers must test it. A stale cache is rebuilt first; the
// list stays the solid's property.
const zv_DrawList<zv_Edge>* edgeList(zv_SolidBase* solid) {
  if (!solid->getDataBase() || solid->getEdgeNum() <= 0) return nullptr;
  if (!solid->isEdgeCacheValid()) solid->makeEdgeCache();
  return &solid->getEdgeCache();
}

}  // namespace

void zv_LineDraw::drawEdgeWidth(zv_Edge* edge, double defaultWidth) {
  if (!edge) return;
  glLineWidth(static_cast<GLfloat>(edgeWidth(edge, defaultWidth)));
  zv_GLBlock block;
  drawEdge(edge, block);
}

void zv_LineDraw::drawShapeLines(zv_Model* model, bool pick) {
  if (!model || !model->getShape()) return;
  glDisable(GL_LIGHTING);
  glLineWidth(static_cast<GLfloat>(model->getLineWidth()));
  zv_Shape* shape = model->getShape();
  const int type = shape->getObjectType();
  zv_SolidBase* solid = zv_IsLineSolidType(type) ? zv_AsSolid(shape) : nullptr;
  zv_IndexFaceSet* set = zv_IsFaceSetType(type) ? zv_AsFaceSet(shape) : nullptr;
  if (!solid && !set) return;
  zv_ElementPass pass;
  if (pick) {
    pass.mode = zv_ElementPass::PICK;
    // Edge 5 gets name 16: the remainder by 3 tells an edge (1) from a point (2), and 16 / 3 gives
    // back 5.
    pass.nameOffset = 1;
  } else {
    const zv_DrawColor choice = zv_ChooseDrawColor(model, zv_ModelLineColor(model));
    if (choice.mode == zv_DrawColor::NONE) return;
    // A palette choice for a face set falls through to the single colour below.
    if (choice.mode == zv_DrawColor::PALETTE && solid) {
      pass.mode = zv_ElementPass::PALETTE;
      pass.palette = model->getShape();
      pass.defaultColor = choice.color;
    } else {
      zv_GLColor(choice.color);
    }
  }
  if (solid) {
    drawSolidEdges(model, solid, pass);
  } else if (pick) {
    drawIFSPick(set);
  } else {
    drawIFSEdges(model, set);
  }
}

void zv_LineDraw::drawSolidEdges(zv_Model* model, zv_SolidBase* solid,
                                 const zv_ElementPass& pass) {
  const zv_DrawList<zv_Edge>* edges = edgeList(solid);
  if (!edges) return;
  if (pass.mode == zv_ElementPass::PICK) zv_GLClientArrays(false, false, false);
  const double width = model->getLineWidth();
  zv_SizedBatch batch(width, setLineWidth);
  zv_DrawElements(
      *edges, model->getReverseDrawMode(), pass, batch,
      [&](const zv_Edge* edge) { return edgeWidth(edge, width); }, drawEdge);
}

void zv_LineDraw::drawIFSEdges(zv_Model* model, zv_IndexFaceSet* set) {
  glLineWidth(static_cast<GLfloat>(model->getLineWidth()));
  const std::vector<zv_FVector>& positions = set->getPositions();
  const std::vector<std::uint32_t>& edges = set->getEdgeList();
  if (edges.empty()) return;
  if (m_arrayMode) {
    zv_GLClientArrays(true, false, false);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glDrawElements(GL_LINES, static_cast<GLsizei>(edges.size()), GL_UNSIGNED_INT, edges.data());
    zv_GLClientArrays(false, false, false);
    return;
  }
  glBegin(GL_LINES);
  for (std::uint32_t index : edges) glVertex3fv(&positions[index].x);
  glEnd();
}

void zv_LineDraw::drawIFSPick(zv_IndexFaceSet* set) {
  zv_GLClientArrays(false, false, false);
  const std::vector<zv_FVector>& positions = set->getPositions();
  const std::vector<std::uint32_t>& edges = set->getEdgeList();
  // An odd index at the end has no partner and is dropped. Testing i + 1 also keeps an empty list
  // from wrapping below zero.
  for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
    // Index 4 starts edge 2, which gets name 7. The name stack cannot change between glBegin and
    // glEnd, hence one block per edge.
    glPushName(static_cast<GLuint>(i / 2) * 3u + 1u);
    glBegin(GL_LINES);
    glVertex3fv(&positions[edges[i]].x);
    glVertex3fv(&positions[edges[i + 1]].x);
    glEnd();
    glPopName();
  }
}
