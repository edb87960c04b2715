// zv_PointDraw: draws the vertices of a model's shape as points, always
// unlit: a solid's vertices (each at its own size), a point set's live,
// shown points, or every vertex of a face set, in one colour or in palette
// colours (solids per vertex, point sets per point); in pick mode with one
// GL name per point (vertex id, point id or vertex index, times 3 plus 2).
//
// The colour follows the line drawer's rule with point colours (see
// zv_LineDraw.h). Other shapes, and solids without store or vertices, draw
// nothing. A point set without holes and without hidden points goes to
// OpenGL as one array in array mode.
#ifndef ZV_POINTDRAW_H
#define ZV_POINTDRAW_H

class zv_IndexFaceSet;
class zv_Model;
class zv_Point;
class zv_SolidBase;
struct zv_ElementPass;

class zv_PointDraw {
public:
  zv_PointDraw() = default;
  virtual ~zv_PointDraw() = default;

  // GL_LIGHTING off and the model's point size, then the points.
  void drawShapePoints(zv_Model* model, bool pick);

  void setArrayMode(bool on) { m_arrayMode = on; }
  bool getArrayMode() const { return m_arrayMode; }

private:
  // One colour, palette colours or pick names, as the pass says.
  void drawSolidPoints(zv_Model* model, zv_SolidBase* solid, const zv_ElementPass& pass);
  void drawPointSet(zv_Point* points, const zv_ElementPass& pass);
  void drawIFSPoints(zv_IndexFaceSet* set);
  void drawIFSPick(zv_IndexFaceSet* set);

  bool m_arrayMode = false;
};

#endif
