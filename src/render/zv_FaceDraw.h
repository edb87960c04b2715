// zv_FaceDraw: draws the faces of a model's shape: the loops of a half-edge
// solid or the triangles or quads of a face set, flat or smooth, with one
// material or per-element palette materials, and in pick mode with one GL
// name per face (face index or loop id times 3).
//
// The drawer never changes geometry: it has the shape bring its lazily kept
// data up to date (normals, the loop list, loop tessellation) and reads it.
// Shapes of other kinds, face sets without a face type, solids without
// store or loops and loops without a normal draw nothing, silently.
// Materials are switched only when the id changes from one element to the
// next; a smooth face set goes through one glDrawElements in array mode.
// A solid drawn flat is sent from a copy of its triangles (12 floats each)
// that the drawer keeps in the solid and makes again, when next drawn, once
// the solid's change count or the edit count of its store moved
// (zv_DrawCache::getDrawStamp): any edit, undo, redo or move of the solid,
// and any change of what the copy reads of its elements (a position, a
// half's links, a loop's one half, draw skip, normal, tessellation, each
// counted by the element, solid/zv_ElementEdits.h), shows at the next
// frame, and an edit of another solid leaves the copy as it is. The
// drawers read elements through const, so that drawing counts no edit.
//
// Before it draws, the drawer sets the culling and fill of the draw mode,
// the shade model, lighting and the material (or colour) its picture needs;
// in pick mode the culling and the client arrays.
#ifndef ZV_FACEDRAW_H
#define ZV_FACEDRAW_H

class zv_Loop;
class zv_Model;
class zv_IndexFaceSet;
class zv_SolidBase;

class zv_FaceDraw {
public:
  zv_FaceDraw() = default;
  virtual ~zv_FaceDraw() = default;

  // Culling and fill from the draw mode (4 + 16 both sides, 4 + 8 back faces
  // only, else front faces), then the faces in pick mode, or with the
  // material the model's and the shape's material modes choose.
  void drawShapeFaces(zv_Model* model, bool lighting, int drawMode, bool pick);

  void setArrayMode(bool on) { m_arrayMode = on; }
  bool getArrayMode() const { return m_arrayMode; }

private:
  // By the shape's group: exactly one of solid and set is not null.
  void drawPick(zv_Model* model, zv_SolidBase* solid, zv_IndexFaceSet* set);
  void drawPalette(zv_Model* model, zv_SolidBase* solid, zv_IndexFaceSet* set, bool lighting);
  void drawSmooth(zv_Model* model, zv_SolidBase* solid, zv_IndexFaceSet* set, bool lighting,
                  bool modelOnly);
  void drawFlat(zv_Model* model, zv_SolidBase* solid, zv_IndexFaceSet* set, bool lighting,
                bool modelOnly);

  void drawIFSFlat(zv_Model* model, zv_IndexFaceSet* set, bool lighting, bool modelOnly);
  void drawIFSSmooth(zv_Model* model, zv_IndexFaceSet* set, bool lighting, bool modelOnly);
  void drawIFSPalette(zv_Model* model, zv_IndexFaceSet* set, bool lighting);
  void drawIFSPick(zv_IndexFaceSet* set);

  void drawSolidFlat(zv_Model* model, zv_SolidBase* solid, bool lighting, bool modelOnly);
  void drawSolidSmooth(zv_Model* model, zv_SolidBase* solid, bool lighting, bool modelOnly);
  void drawSolidPalette(zv_Model* model, zv_SolidBase* solid, bool lighting);
  void drawSolidPick(zv_Model* model, zv_SolidBase* solid);

  bool m_arrayMode = false;
};

#endif
