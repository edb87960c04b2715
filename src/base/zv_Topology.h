// zv_Topology and zv_TopologyMaterial: the id, kind and material parts of a
// half-edge element. A vertex, edge or loop lists zv_Topology first and
// zv_TopologyMaterial second among its bases; a half-edge has no material.
#ifndef ZV_TOPOLOGY_H
#define ZV_TOPOLOGY_H

#include "base/zv_Attribute.h"
#include "base/zv_BaseObject.h"

// Element kinds.
enum zv_TopologyType {
  ZV_TOPO_VERTEX = 1,
  ZV_TOPO_HALF = 2,
  ZV_TOPO_EDGE = 3,
  ZV_TOPO_LOOP = 4,
  ZV_TOPO_NONE = 255,  // not initialised yet
};

class zv_Topology : public zv_Attribute, public zv_BaseObject {
public:
  zv_Topology();  // id -1, status 0, kind 255, no attributes
  virtual ~zv_Topology();

  // Clears the attributes, sets the kind, status 0 and the id.
  void initTopology(int id, unsigned char kind);
  // Id -1, attributes cleared, status 0; the kind stays.
  void resetTopology();

  // An id of 0 or less is stored as -1 (no id).
  void setID(int id) { m_id = id > 0 ? id : -1; }
  int getID() const { return m_id; }
  void setTopologyType(unsigned char kind) { m_kind = kind; }
  unsigned char getTopologyType() const { return m_kind; }
  unsigned char getStatus() const { return m_status; }

  // Copies the id and the status; true when the copied id is not -1.
  bool copyID(const zv_Topology& other);

private:
  int m_id = -1;
  unsigned char m_status = 0;
  unsigned char m_kind = ZV_TOPO_NONE;
};

class zv_TopologyMaterial {
public:
  zv_TopologyMaterial() = default;  // material id -1, material mode 1
  virtual ~zv_TopologyMaterial();

  // An index into the solid's palette.
  void setElemMaterialID(int id) { m_materialID = id; }
  int getElemMaterialID() const { return m_materialID; }
  // 0 the element is not drawn; 1 its palette material (an id outside the
  // palette counts as none); any other value counts as none.
  void setElemMaterialMode(unsigned char mode) { m_materialMode = mode; }
  unsigned char getElemMaterialMode() const { return m_materialMode; }

  void copyElemMaterial(const zv_TopologyMaterial& other);

private:
  int m_materialID = -1;
  unsigned char m_materialMode = 1;
};

#endif
