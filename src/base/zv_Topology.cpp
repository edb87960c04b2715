/*
 * Resets and copies the identity and material fields of an element; the copy methods leave the
 * attributes and the kind alone.
 */
#include "base/zv_Topology.h"

zv_Topology::zv_Topology() : zv_BaseObject(ZV_OBJ_NONE) {}

zv_Topology::~zv_Topology() = default;

void zv_Topology::initTopology(int id, unsigned char kind) {
  clearAttribute();
  m_kind = kind;
  m_status = 0;
  // Goes through setID, so an id of 0 ends up as -1.
  setID(id);
}

void zv_Topology::resetTopology() {
  m_id = -1;
  clearAttribute();
  m_status = 0;
}

bool zv_Topology::copyID(const zv_Topology& other) {
  m_id = other.m_id;
  m_status = other.m_status;
  return m_id != -1;
}

zv_TopologyMaterial::~zv_TopologyMaterial() = default;

void zv_TopologyMaterial::copyElemMaterial(const zv_TopologyMaterial& other) {
  m_materialID = other.m_materialID;
  m_materialMode = other.m_materialMode;
}
