// The textures' model-file reads: each creates the reader for the call,
// points it at the texture, runs it and returns its result. What a failed
// read already stored in the texture stays. The texture's image must be
// loaded first: coordinates are stored over its store. Memory running out
// is caught around the reader, which is gone by then, and reported in its
// name.
#include <new>

#include "format/zv_D3DXParser.h"
#include "image/zv_IFSTexture.h"
#include "format/zv_MQOParser.h"
#include "image/zv_MeshTexture.h"
#include "format/zv_ReadReport.h"

namespace {

template <class Read>
bool guardRead(const char* className, const char* funcName, const std::string* fileName,
               const char* source, Read read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    const zv_ReadReport report(className, funcName);
    return fileName ? report.failMemory(*fileName) : report.failMemoryIn(source);
  }
}

}  // namespace

bool zv_MeshTexture::readMQOFile(std::string fileName, std::string objectName, bool split) {
  return guardRead("zv_MQOParser", "ReadMQOFile", &fileName, nullptr, [&] {
    zv_MQOParser parser;
    parser.SetMeshTexture(this);
    parser.SetTextureMode(split);
    return parser.ReadMQOFile(fileName, objectName, -1, true);
  });
}

namespace {

template <class Read>
bool readMQO(zv_IFSTexture* texture, bool split, Read read) {
  zv_MQOParser parser;
  parser.SetIFSTexture(texture);
  parser.SetTextureMode(split);
  const bool ok = read(parser);
  if (ok && texture->getConnectMode()) texture->connectNormals();
  return ok;
}

}  // namespace

bool zv_IFSTexture::readMQOFile(std::string fileName, std::string objectName, int materialID,
                                bool split) {
  return guardRead("zv_MQOParser", "ReadMQOFile", &fileName, nullptr, [&] {
    return readMQO(this, split, [&](zv_MQOParser& p) {
      return p.ReadMQOFile(fileName, objectName, materialID, true);
    });
  });
}

bool zv_IFSTexture::readMQOData(const char* text, std::string objectName, int materialID,
                                bool split) {
  return guardRead("zv_MQOParser", "ReadMQOBuffer", nullptr, "the text", [&] {
    return readMQO(this, split, [&](zv_MQOParser& p) {
      return p.ReadMQOBuffer(text, objectName, materialID, true);
    });
  });
}

bool zv_IFSTexture::readD3DXFile(std::string fileName, std::string meshName, int materialID) {
  return guardRead("zv_D3DXParser", "ReadD3DXFile", &fileName, nullptr, [&] {
    zv_D3DXParser parser;
    // The face set's own animation is the one filled: a face set cloned from
    // another texture's leaves its source first.
    parser.SetIFSTexture(this);
    bool animationFound = false;
    const bool ok = parser.ReadD3DXFile(fileName, meshName, materialID, true, &animationFound);
    if (ok) {
      // The new mesh is the rest pose, whatever the vertex count was before;
      // a failed read keeps the old mesh, which the new skin would not fit.
      m_ifs->clearRestPositions();
      if (animationFound) m_ifs->setAnimationTime(-1.0);
    }
    return ok;
  });
}
