// zv_PickData: the hits of one pick, one entry per hit in five parallel
// lists: model (not owned), element id, element type (45 face, 44 edge,
// 42 vertex), near and far window depth in 0..1. The getters answer an
// index outside the hits with a neutral value instead of reading past them.
#ifndef ZV_PICKDATA_H
#define ZV_PICKDATA_H

#include <vector>

#include "base/zv_BaseObject.h"

class zv_Model;

enum zv_PickElementType {
  ZV_PICK_VERTEX = 42,
  ZV_PICK_EDGE = 44,
  ZV_PICK_FACE = 45,
};

class zv_PickData : public zv_BaseObject {
public:
  zv_PickData();
  zv_PickData(const zv_PickData& other);
  zv_PickData& operator=(const zv_PickData& other);
  virtual ~zv_PickData();

  int getSize() const { return static_cast<int>(m_models.size()); }
  zv_Model* getModel(int i) const;   // null outside the hits
  int getID(int i) const;            // -1 outside the hits
  int getType(int i) const;          // 0 outside the hits
  double getNearDepth(int i) const;  // 0 outside the hits
  double getFarDepth(int i) const;   // 0 outside the hits

  void clear();
  void push(zv_Model* model, int id, int type, double nearDepth, double farDepth);

private:
  bool has(int i) const { return i >= 0 && i < getSize(); }

  std::vector<zv_Model*> m_models;
  std::vector<int> m_ids;
  std::vector<int> m_types;
  std::vector<double> m_nearDepths;
  std::vector<double> m_farDepths;
};

#endif
