// The face set's file operations: each creates the reader or writer of one
// format for the call, attaches the set and runs it. A failed read leaves
// the set as the reader left it; every reader here touches the set's mesh
// only through MakeMesh, so a failed read keeps the old mesh. Every failed
// read has been reported by its reader (each reader's header lists its
// reports), but for memory running out, which a read's guard catches and
// reports in the reader's name. A failed write leaves any older file of the
// name as it was.
#include <new>
#include <utility>
#include <vector>

#include "format/zv_D3DXAnimation.h"
#include "format/zv_D3DXParser.h"
#include "format/zv_DXFOut.h"
#include "format/zv_DXFParser.h"
#include "format/zv_HRCParser.h"
#include "shape/zv_IndexFaceSet.h"
#include "format/zv_MQOOut.h"
#include "format/zv_MQOParser.h"
#include "format/zv_ReadReport.h"
#include "format/zv_RDSParser.h"
#include "format/zv_SMFParser.h"
#include "format/zv_STLOut.h"
#include "format/zv_STLParser.h"
#include "format/zv_VRMLOut.h"
#include "format/zv_VRMLParser.h"

// The read runs inside the guard, the reader with it, so that whatever the
// reader holds is freed before memory running out is reported. MakeMesh has
// given the old mesh back by then; no reader here changes the mesh after it.
template <class Read>
bool zv_IndexFaceSet::guardRead(const char* className, const char* funcName,
                                const std::string* fileName, const char* source, Read read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    refuseMesh(MeshRefusal::kNoMemory);
    const zv_ReadReport report(className, funcName);
    return fileName ? report.failMemory(*fileName) : report.failMemoryIn(source);
  }
}

bool zv_IndexFaceSet::readSMFFile(std::string fileName) {
  return guardRead("zv_SMFParser", "ReadSMFFile", &fileName, nullptr, [&] {
    zv_SMFParser parser;
    parser.SetTarget(this);
    return parser.ReadSMFFile(fileName);
  });
}

bool zv_IndexFaceSet::readVRMLFile(std::string fileName, bool material, bool merge) {
  return guardRead("zv_VRMLParser", "ReadVRMLFile", &fileName, nullptr, [&] {
    zv_VRMLParser parser;
    parser.SetTarget(this);
    return parser.ReadVRMLFile(fileName, material, merge);
  });
}

bool zv_IndexFaceSet::readSTLFile(std::string fileName, bool solid, double unused) {
  return guardRead("zv_STLParser", "ReadSTLFile", &fileName, nullptr, [&] {
    zv_STLParser parser;
    parser.SetTarget(this);
    return parser.ReadSTLFile(fileName, solid, unused);
  });
}

bool zv_IndexFaceSet::readHRCFile(std::string fileName) {
  return guardRead("zv_HRCParser", "ReadHRCFile", &fileName, nullptr, [&] {
    zv_HRCParser parser;
    parser.SetTarget(this);
    return parser.ReadHRCFile(fileName);
  });
}

bool zv_IndexFaceSet::readRDSFile(std::string fileName, bool solid) {
  return guardRead("zv_RDSParser", "ReadRDSFile", &fileName, nullptr, [&] {
    zv_RDSParser parser;
    parser.SetTarget(this);
    return parser.ReadRDSFile(fileName, solid);
  });
}

bool zv_IndexFaceSet::readDXFFile(std::string fileName, bool merge) {
  return guardRead("zv_DXFParser", "ReadDXFFile", &fileName, nullptr, [&] {
    zv_DXFParser parser;
    parser.SetTarget(this);
    return parser.ReadDXFFile(fileName, merge);
  });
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
  return guardRead("zv_MQOParser", "ReadMQOFile", &fileName, nullptr, [&] {
    return readMQO(this, textureMode, materialMode, [&](zv_MQOParser& p) {
      return p.ReadMQOFile(fileName, objectName, materialID, solid);
    });
  });
}

bool zv_IndexFaceSet::readMQOFile(std::string fileName, std::string objectName, bool solid,
                                  bool textureMode, bool materialMode) {
  // Moved, not copied: a copy could run out of memory outside the read's guard.
  return readMQOFile(std::move(fileName), std::move(objectName), -1, solid, textureMode,
                     materialMode);
}

bool zv_IndexFaceSet::readMQOData(const char* text, std::string objectName, int materialID,
                                  bool solid, bool textureMode, bool materialMode) {
  return guardRead("zv_MQOParser", "ReadMQOBuffer", nullptr, "the text", [&] {
    return readMQO(this, textureMode, materialMode, [&](zv_MQOParser& p) {
      return p.ReadMQOBuffer(text, objectName, materialID, solid);
    });
  });
}

bool zv_IndexFaceSet::readMQOData(const char* text, std::string objectName, bool solid,
                                  bool textureMode, bool materialMode) {
  return readMQOData(text, std::move(objectName), -1, solid, textureMode, materialMode);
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

// The set's own animation takes the file's frames and skin; a clone leaves
// its source first, so reading into a copy never changes the source's. The
// old mesh, rest pose and animation contents are set aside until the new
// ones are posed, so that memory running out at any step gives them all
// back: the reader fills an animation of the call's, whose contents the
// set's takes by an exchange that allocates nothing.
bool zv_IndexFaceSet::readD3DXFile(std::string fileName, std::string meshName, int materialID,
                                   bool solid) {
  return guardRead("zv_D3DXParser", "ReadD3DXFile", &fileName, nullptr, [&] {
    zv_D3DXAnimation read;
    zv_D3DXAnimation* animation = nullptr;
    MeshArrays oldMesh;
    std::vector<zv_FVector> oldRest;
    bool setAside = false;
    bool exchanged = false;
    const auto giveBack = [&] {
      if (exchanged) animation->swapContents(&read);
      if (setAside) {
        swapMesh(&oldMesh);
        m_restPositions.swap(oldRest);
      }
    };
    try {
      animation = getOwnAnimation();
      // The new mesh is the rest pose, whatever the vertex count was before.
      swapMesh(&oldMesh);
      m_restPositions.swap(oldRest);
      setAside = true;
      zv_D3DXParser parser;
      parser.SetTarget(this);
      parser.SetAnimation(&read);
      bool animationFound = false;
      if (!parser.ReadD3DXFile(fileName, meshName, materialID, solid, &animationFound)) {
        giveBack();
        return false;
      }
      animation->swapContents(&read);
      exchanged = true;
      // Only a mesh that was built is posed: after a failure the skin would
      // not match the vertices the set kept.
      if (animationFound) setAnimationTime(-1.0);
      return true;
    } catch (const std::bad_alloc&) {
      giveBack();
      throw;
    }
  });
}

bool zv_IndexFaceSet::readD3DXFile(std::string fileName, std::string meshName, bool solid) {
  return readD3DXFile(std::move(fileName), std::move(meshName), -1, solid);
}
