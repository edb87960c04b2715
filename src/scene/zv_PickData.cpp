/*
 * Keeps every hit at one shared index across five vectors: push appends to all of them and clear
 * empties all of them, so their lengths stay equal and a range check against the model list alone
 * covers the other four.
 */
#include "scene/zv_PickData.h"

#include <cstddef>

zv_PickData::zv_PickData() : zv_BaseObject(ZV_OBJ_PICKDATA) {}

zv_PickData::zv_PickData(const zv_PickData& other) = default;

zv_PickData& zv_PickData::operator=(const zv_PickData& other) = default;

zv_PickData::~zv_PickData() = default;

zv_Model* zv_PickData::getModel(int i) const {
  return has(i) ? m_models[static_cast<std::size_t>(i)] : nullptr;
}

int zv_PickData::getID(int i) const { return has(i) ? m_ids[static_cast<std::size_t>(i)] : -1; }

int zv_PickData::getType(int i) const { return has(i) ? m_types[static_cast<std::size_t>(i)] : 0; }

double zv_PickData::getNearDepth(int i) const {
  return has(i) ? m_nearDepths[static_cast<std::size_t>(i)] : 0.0;
}

double zv_PickData::getFarDepth(int i) const {
  return has(i) ? m_farDepths[static_cast<std::size_t>(i)] : 0.0;
}

void zv_PickData::clear() {
  m_models.clear();
  m_ids.clear();
  m_types.clear();
  m_nearDepths.clear();
  m_farDepths.clear();
}

// Stores the values unchecked, in call order; the first push after clear gets index 0.
void zv_PickData::push(zv_Model* model, int id, int type, double nearDepth, double farDepth) {
  m_models.push_back(model);
  m_ids.push_back(id);
  m_types.push_back(type);
  m_nearDepths.push_back(nearDepth);
  m_farDepths.push_back(farDepth);
}
