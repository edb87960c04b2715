/*
 * Keeps points with a draw flag and a colour id for each, held in two tables indexed by the id the
 * point store hands out. Points enter through pushVertex, which grows the tables to cover the new
 * id. Two counters follow the hidden and the coloured live points, so code that changes a flag, a
 * colour or the set of points must keep them in step with the tables.
 */
#include "shape/zv_Point.h"

zv_Point::zv_Point(const std::vector<zv_Vector>* positions) : zv_Shape(ZV_OBJ_SHAPE) {
  setObjectType(ZV_OBJ_POINT);
  setPaletteData(&m_palette);
  setVertex(positions);
}

zv_Point::~zv_Point() = default;

int zv_Point::pushVertex(const zv_Vector& position) {
  const int id = m_points.pushData(zv_FVector(position));
  const size_t slot = static_cast<size_t>(id);
  if (slot >= m_drawFlags.size()) {
    m_drawFlags.resize(slot + 1, 1);
    m_colorIDs.resize(slot + 1, -1);
  }
  // Resizing fills only new slots; these writes also reset what a removed point left behind under
  // the same id.
  m_drawFlags[slot] = 1;
  m_colorIDs[slot] = -1;
  return id;
}

bool zv_Point::setVertex(const std::vector<zv_Vector>* positions) {
  allClear(false);
  if (positions)
    for (const zv_Vector& p : *positions) pushVertex(p);
  return true;
}

bool zv_Point::setVertex(int count, const zv_Vector* positions) {
  if (count < 0) return false;
  // A null array succeeds and leaves the points alone, whereas the vector overload clears them.
  if (!positions) return true;
  allClear(false);
  for (int i = 0; i < count; ++i) pushVertex(positions[i]);
  return true;
}

bool zv_Point::setVertex(int id, const zv_Vector& position) {
  return m_points.setData(id, zv_FVector(position));
}

// The counts follow the live points, so that "all drawn" and "single
// colour" stay true answers after a hidden or coloured point goes.
bool zv_Point::removeVertex(int id) {
  if (!isLive(id)) return false;
  const size_t slot = static_cast<size_t>(id);
  if (!m_drawFlags[slot]) --m_hiddenCount;
  if (m_colorIDs[slot] >= 0) --m_coloredCount;
  return m_points.removeData(id);
}

zv_FVector* zv_Point::getVertex(int id) { return m_points.getData(id); }

const zv_FVector* zv_Point::getVertex(int id) const { return m_points.getData(id); }

void zv_Point::setDrawMode(int id, bool draw) {
  if (!isLive(id)) return;
  unsigned char& flag = m_drawFlags[static_cast<size_t>(id)];
  if (draw && !flag) --m_hiddenCount;
  if (!draw && flag) ++m_hiddenCount;
  flag = draw ? 1 : 0;
}

bool zv_Point::getDrawMode(int id) const {
  return isLive(id) && m_drawFlags[static_cast<size_t>(id)];
}

void zv_Point::setColorID(int id, int colorID) {
  if (!isLive(id)) return;
  int& stored = m_colorIDs[static_cast<size_t>(id)];
  // Negative ids are all stored as -1, and the count moves only when a point gains or loses its
  // colour.
  if (colorID < 0) {
    if (stored >= 0) --m_coloredCount;
    stored = -1;
    return;
  }
  if (stored < 0) ++m_coloredCount;
  stored = colorID;
}

// Answers -2 for an id with no live point and -1 for a live point without a colour.
int zv_Point::getColorID(int id) const {
  return isLive(id) ? m_colorIDs[static_cast<size_t>(id)] : -2;
}

void zv_Point::allClear(bool material) {
  m_points.clear();
  m_drawFlags.clear();
  m_colorIDs.clear();
  m_hiddenCount = 0;
  m_coloredCount = 0;
  if (material) m_palette.clearMaterial();
}
