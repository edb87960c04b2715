// The face set's file operations: each creates the reader or writer of one
// format for the call, attaches the set and runs it. A failed read leaves
// the set as the reader left it; every reader here touches the set's mesh
// only through MakeMesh, so a failed read keeps the old mesh. Every failed
// read has been reported by its reader (each reader's header lists its
// reports). A failed write leaves any older file of the name as it was.
#include "format/zv_D3DXAnimation.h"
#include "format/zv_D3DXParser.h"
#include "format/zv_DXFOut.h"
#include "format/zv_DXFParser.h"
#include "format/zv_HRCParser.h"
#include "shape/zv_IndexFaceSet.h"
#include "format/zv_MQOOut.h"
#include "format/zv_MQOParser.h"
#include "format/zv_RDSParser.h"
#include "format/zv_SMFParser.h"
#include "format/zv_STLOut.h"
#include "format/zv_STLParser.h"
#include "format/zv_VRMLOut.h"
#include "format/zv_VRMLParser.h"

bool zv_IndexFaceSet::readSMFFile(std::string fileName) {
  zv_SMFParser parser;
  parser.SetTarget(this);
  return parser.ReadSMFFile(fileName);
}

bool zv_IndexFaceSet::readVRMLFile(std::string fileName, bool material, bool merge) {
  zv_VRMLParser parser;
  parser.SetTarget(this);
  return parser.ReadVRMLFile(fileName, material, merge);
}

bool zv_IndexFaceSet::readSTLFile(std::string fileName, bool solid, double unused) {
  zv_STLParser parser;
  parser.SetTarget(this);
  return parser.ReadSTLFile(fileName, solid, unused);
}

bool zv_IndexFaceSet::readHRCFile(std::string fileName) {
  zv_HRCParser parser;
  parser.SetTarget(this);
  return parser.ReadHRCFile(fileName);
}

bool zv_IndexFaceSet::readRDSFile(std::string fileName, bool solid) {
  zv_RDSParser parser;
  parser.SetTarget(this);
  return parser.ReadRDSFile(fileName, solid);
}

bool zv_IndexFaceSet::readDXFFile(std::string fileName, bool merge) {
  zv_DXFParser parser;
  parser.SetTarget(this);
  return parser.ReadDXFFile(fileName, merge);
}

namespace {

template <class Read>
bool readMQO(zv_IndexFaceSet* set, bool textureMode, bool materialMode, Read read) {
  zv_MQOParser parser;
  parser.SetTarget(set);
  parser.SetTextureMode(textureMode);
  parser.SetMaterialMode(materialMode);
  return read(parser);
}

}  // namespace

bool zv_IndexFaceSet::readMQOFile(std::string fileName, std::string objectName, int materialID,
                                  bool solid, bool textureMode, bool materialMode) {
  return readMQO(this, textureMode, materialMode, [&](zv_MQOParser& p) {
    return p.ReadMQOFile(fileName, objectName, materialID, solid);
  });
}

bool zv_IndexFaceSet::readMQOFile(std::string fileName, std::string objectName, bool solid,
                                  bool textureMode, bool materialMode) {
  return readMQOFile(fileName, objectName, -1, solid, textureMode, materialMode);
}

bool zv_IndexFaceSet::readMQOData(const char* text, std::string objectName, int materialID,
                                  bool solid, bool textureMode, bool materialMode) {
  return readMQO(this, textureMode, materialMode, [&](zv_MQOParser& p) {
    return p.ReadMQOBuffer(text, objectName, materialID, solid);
  });
}

bool zv_IndexFaceSet::readMQOData(const char* text, std::string objectName, bool solid,
                                  bool textureMode, bool materialMode) {
  return readMQOData(text, objectName, -1, solid, textureMode, materialMode);
}

bool zv_IndexFaceSet::writeVRMLFile(std::string fileName, const std::vector<double>* keyTimes,
                                    const std::vector<zv_Vector>* keyPositions,
                                    const zv_Material* material, bool triangle) {
  return zv_VRMLOut(this).WriteVRMLFile(fileName, keyTimes, keyPositions, material, triangle);
}

bool zv_IndexFaceSet::writeVRMLFile(std::string fileName, const zv_Material* material,
                                    bool triangle) {
  return zv_VRMLOut(this).WriteVRMLFile(fileName, material, triangle);
}

bool zv_IndexFaceSet::writeSTLFile(std::string fileName) {
  return zv_STLOut(this).WriteSTLFile(fileName);
}

bool zv_IndexFaceSet::writeDXFFile(std::string fileName, bool triangle) {
  return zv_DXFOut(this).WriteDXFFile(fileName, triangle);
}

bool zv_IndexFaceSet::writeMQOFile(std::string fileName) {
  return zv_MQOOut(this).WriteMQOFile(fileName);
}

// The read fills the set's own animation; a clone leaves its source first, so
// reading into a copy never changes the source's frames or skin maps.
bool zv_IndexFaceSet::readD3DXFile(std::string fileName, std::string meshName, int materialID,
                                   bool solid) {
  zv_D3DXParser parser;
  zv_D3DXAnimation* animation = getOwnAnimation();
  parser.SetTarget(this);
  parser.SetAnimation(animation);
  bool animationFound = false;
  const bool read = parser.ReadD3DXFile(fileName, meshName, materialID, solid, &animationFound);
  if (read) {
    // The new mesh is the rest pose, whatever the vertex count was before.
    m_restPositions.clear();
    // Only a mesh that was built is posed: after a failure the skin would
    // not match the vertices the set kept.
    if (animationFound) setAnimationTime(-1.0);
  }
  return read;
}

bool zv_IndexFaceSet::readD3DXFile(std::string fileName, std::string meshName, bool solid) {
  return readD3DXFile(fileName, meshName, -1, solid);
}
