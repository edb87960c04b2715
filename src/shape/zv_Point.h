// zv_Point: a shape of loose points. Each point has a stable id from 0 (a
// freed id is handed out again, the most recently freed first), a float
// position, a draw flag and a colour id into the shape's own palette.
//
// A drawer walks the live ids (getPointArray().getIDAdmin()), skips hidden
// points and colours each by its colour id (-1: the model's colour). When
// getPointArray().isDense() and isAllDrawn(), the first getSize() slots of
// getPointArray().getArray() can go to OpenGL as one array.
#ifndef ZV_POINT_H
#define ZV_POINT_H

#include <vector>

#include "shape/zv_Array.h"
#include "base/zv_Palette.h"
#include "base/zv_Shape.h"
#include "math/zv_Vector.h"

class zv_Point : public zv_Shape {
public:
  // Type ZV_OBJ_POINT with its palette attached, then setVertex(positions);
  // null gives an empty set.
  explicit zv_Point(const std::vector<zv_Vector>* positions = nullptr);
  ~zv_Point() override;
  // The palette reference points into the object.
  zv_Point(const zv_Point&) = delete;
  zv_Point& operator=(const zv_Point&) = delete;

  // A new drawn point with colour id -1; returns its id.
  int pushVertex(const zv_Vector& position);
  // Replaces every point by the positions, ids from 0 in order; null leaves
  // the set empty. True.
  bool setVertex(const std::vector<zv_Vector>* positions);
  // False for a negative count; true with nothing changed for a null array;
  // otherwise as above with count positions.
  bool setVertex(int count, const zv_Vector* positions);
  // Moves a live point; false for an id not in use.
  bool setVertex(int id, const zv_Vector& position);
  // Frees the id (its slot stays for reuse); false for an id not in use.
  bool removeVertex(int id);
  // The stored position, or null for an id not in use.
  zv_FVector* getVertex(int id);
  const zv_FVector* getVertex(int id) const;
  // The number of live points.
  int getSize() const { return m_points.getSize(); }

  // Hides (false) or shows a live point; nothing for an id not in use.
  void setDrawMode(int id, bool draw);
  // True when the id is live and the point is shown.
  bool getDrawMode(int id) const;
  // A negative colour id stores -1 (the model's colour); nothing for an id
  // not in use.
  void setColorID(int id, int colorID);
  // The colour id of a live point; -2 for an id not in use.
  int getColorID(int id) const;
  // The shape's palette colour id (zv_Shape) stays reachable.
  using zv_Shape::getColorID;
  using zv_Shape::setColorID;

  // No live point is hidden.
  bool isAllDrawn() const { return m_hiddenCount == 0; }
  // No live point has a colour id of its own.
  bool isSingleColor() const { return m_coloredCount == 0; }

  // Ids restart at 0, flags and colour ids are emptied; with the flag the
  // palette is emptied too. The slots stay allocated.
  void allClear(bool material);

  const zv_Array<zv_FVector>& getPointArray() const { return m_points; }

private:
  bool isLive(int id) const { return m_points.isUsed(id); }

  zv_Palette m_palette;
  zv_Array<zv_FVector> m_points;
  // Index id: 1 drawn, 0 hidden.
  std::vector<unsigned char> m_drawFlags;
  int m_hiddenCount = 0;
  // Index id: -1 the model's colour, else a palette index.
  std::vector<int> m_colorIDs;
  int m_coloredCount = 0;
};

#endif
