// zv_LineDraw: draws the edges of a model's shape, always unlit: a solid's
// edges (each at its own width, curved edges through their curve's
// samples) or a face set's edge list, in one colour or, for solids, in
// per-edge palette colours; in pick mode with one GL name per edge (edge id,
// or index in the face set's edge list, times 3 plus 1).
//
// The colour comes from the model's and the shape's material modes: model
// mode 1 the model's effective line colour (or its effective material's
// ambient colour when no line colour is set); model mode 2 with shape mode 1
// the ambient colour of the shape's palette material 0; with shape mode 2
// the palette (face sets: as model mode 1); anything else draws nothing.
// Other shapes, and solids without store or edges, draw nothing.
#ifndef ZV_LINEDRAW_H
#define ZV_LINEDRAW_H

class zv_Color;
class zv_Edge;
class zv_IndexFaceSet;
class zv_Model;
class zv_SolidBase;
struct zv_ElementPass;

class zv_LineDraw {
public:
  zv_LineDraw() = default;
  virtual ~zv_LineDraw() = default;

  // GL_LIGHTING off and the model's line width, then the edges.
  void drawShapeLines(zv_Model* model, bool pick);

  void setArrayMode(bool on) { m_arrayMode = on; }
  bool getArrayMode() const { return m_arrayMode; }

  // One solid edge in its own block at the edge's width, or defaultWidth
  // when the edge's width is negative.
  static void drawEdgeWidth(zv_Edge* edge, double defaultWidth);

private:
  // One colour, palette colours or pick names, as the pass says.
  void drawSolidEdges(zv_Model* model, zv_SolidBase* solid, const zv_ElementPass& pass);
  void drawIFSEdges(zv_Model* model, zv_IndexFaceSet* set);
  void drawIFSPick(zv_IndexFaceSet* set);

  bool m_arrayMode = false;
};

#endif
