// The solid's file operations: each creates the reader or writer of one
// format for the call, attaches the solid's data-sink part (or its element
// store) and runs it. A read first empties the draw lists, so nothing drawn
// from the old geometry survives. A failed SMF, STL or SRF read leaves the
// solid empty (those readers clear it before opening the file), and so does
// a failed native data file read; a failed read of another format keeps the
// old elements unless MakeMesh itself failed. Every failed read has been
// reported by its reader (each reader's header lists its reports), but for
// memory running out, which the read's guard catches: the solid is then
// left empty as a refused build leaves it, and the failure is reported in
// the reader's name. Writers change nothing.
#include <new>
#include <utility>

#include "format/zv_D3DXParser.h"
#include "format/zv_DXFOut.h"
#include "format/zv_DXFParser.h"
#include "format/zv_FileInput.h"
#include "format/zv_FileOutput.h"
#include "format/zv_HRCParser.h"
#include "format/zv_MQOOut.h"
#include "format/zv_MQOParser.h"
#include "format/zv_ReadReport.h"
#include "format/zv_RDSParser.h"
#include "format/zv_SMFParser.h"
#include "format/zv_SRFParser.h"
#include "format/zv_STLOut.h"
#include "format/zv_STLParser.h"
#include "solid/zv_Solid.h"
#include "format/zv_VRMLOut.h"
#include "format/zv_VRMLParser.h"

// The read runs inside the guard, the reader with it, so that whatever the
// reader holds is freed before memory running out is reported.
template <class Read>
bool zv_Solid::guardRead(const char* className, const char* funcName, const std::string* fileName,
                         const char* source, Read read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    refuseForMemory();
    const zv_ReadReport report(className, funcName);
    return fileName ? report.failMemory(*fileName) : report.failMemoryIn(source);
  }
}

namespace {

// The common steps of a read: attach, empty the draw lists, run.
template <class Parser, class Read>
bool readInto(zv_Solid* solid, Read read) {
  Parser parser;
  parser.SetTarget(solid->getParserData());
  solid->clearCache();
  return read(parser);
}

}  // namespace

bool zv_Solid::readSMFFile(std::string fileName) {
  return guardRead("zv_SMFParser", "ReadSMFFile", &fileName, nullptr, [&] {
    return readInto<zv_SMFParser>(this,
                                  [&](zv_SMFParser& p) { return p.ReadSMFFile(fileName); });
  });
}

bool zv_Solid::readVRMLFile(std::string fileName, bool material, bool merge) {
  return guardRead("zv_VRMLParser", "ReadVRMLFile", &fileName, nullptr, [&] {
    return readInto<zv_VRMLParser>(
        this, [&](zv_VRMLParser& p) { return p.ReadVRMLFile(fileName, material, merge); });
  });
}

bool zv_Solid::readSTLFile(std::string fileName, bool solid, double unused) {
  return guardRead("zv_STLParser", "ReadSTLFile", &fileName, nullptr, [&] {
    return readInto<zv_STLParser>(
        this, [&](zv_STLParser& p) { return p.ReadSTLFile(fileName, solid, unused); });
  });
}

bool zv_Solid::readHRCFile(std::string fileName) {
  return guardRead("zv_HRCParser", "ReadHRCFile", &fileName, nullptr, [&] {
    return readInto<zv_HRCParser>(this,
                                  [&](zv_HRCParser& p) { return p.ReadHRCFile(fileName); });
  });
}

bool zv_Solid::readRDSFile(std::string fileName, bool solid) {
  return guardRead("zv_RDSParser", "ReadRDSFile", &fileName, nullptr, [&] {
    return readInto<zv_RDSParser>(
        this, [&](zv_RDSParser& p) { return p.ReadRDSFile(fileName, solid); });
  });
}

bool zv_Solid::readDXFFile(std::string fileName, bool merge) {
  return guardRead("zv_DXFParser", "ReadDXFFile", &fileName, nullptr, [&] {
    return readInto<zv_DXFParser>(
        this, [&](zv_DXFParser& p) { return p.ReadDXFFile(fileName, merge); });
  });
}

bool zv_Solid::readSRFFile(std::string fileName) {
  return guardRead("zv_SRFParser", "ReadSRFFile", &fileName, nullptr, [&] {
    return readInto<zv_SRFParser>(this,
                                  [&](zv_SRFParser& p) { return p.ReadSRFFile(fileName); });
  });
}

bool zv_Solid::readMQOFile(std::string fileName, std::string objectName, int materialID,
                           bool solid, bool textureMode, bool materialMode) {
  return guardRead("zv_MQOParser", "ReadMQOFile", &fileName, nullptr, [&] {
    return readInto<zv_MQOParser>(this, [&](zv_MQOParser& p) {
      p.SetTextureMode(textureMode);
      p.SetMaterialMode(materialMode);
      return p.ReadMQOFile(fileName, objectName, materialID, solid);
    });
  });
}

bool zv_Solid::readMQOFile(std::string fileName, std::string objectName, bool solid,
                           bool textureMode, bool materialMode) {
  // Moved, not copied: a copy could run out of memory outside the read's guard.
  return readMQOFile(std::move(fileName), std::move(objectName), -1, solid, textureMode,
                     materialMode);
}

// A solid takes the mesh only: no animation, the file's frames left unused.
bool zv_Solid::readD3DXFile(std::string fileName, std::string meshName, int materialID,
                            bool solid) {
  return guardRead("zv_D3DXParser", "ReadD3DXFile", &fileName, nullptr, [&] {
    return readInto<zv_D3DXParser>(this, [&](zv_D3DXParser& p) {
      return p.ReadD3DXFile(fileName, meshName, materialID, solid, nullptr);
    });
  });
}

bool zv_Solid::readD3DXFile(std::string fileName, std::string meshName, bool solid) {
  return readD3DXFile(std::move(fileName), std::move(meshName), -1, solid);
}

bool zv_Solid::writeVRMLFile(std::string fileName, const std::vector<double>* keyTimes,
                             const std::vector<zv_Vector>* keyPositions,
                             const zv_Material* material, bool triangle) {
  return zv_VRMLOut(this).WriteVRMLFile(fileName, keyTimes, keyPositions, material, triangle);
}

bool zv_Solid::writeVRMLFile(std::string fileName, const zv_Material* material, bool triangle) {
  return zv_VRMLOut(this).WriteVRMLFile(fileName, material, triangle);
}

bool zv_Solid::writeSTLFile(std::string fileName) { return zv_STLOut(this).WriteSTLFile(fileName); }

bool zv_Solid::writeDXFFile(std::string fileName, bool triangle) {
  return zv_DXFOut(this).WriteDXFFile(fileName, triangle);
}

bool zv_Solid::writeMQOFile(std::string fileName) { return zv_MQOOut(this).WriteMQOFile(fileName); }

// ---- The native data file

namespace {

template <class Read>
bool readStore(zv_Solid* solid, zv_DataBase* store, bool sizeFlag, Read read) {
  zv_FileInput input;
  input.SetDataBase(store);
  input.SetSizeMode(sizeFlag);
  solid->clearCache();
  const bool ok = read(input);
  // A failed read leaves no partial solid, whatever stopped it (a file of
  // neither form included); nothing drawn or recorded names the old
  // elements any more.
  if (!ok) store->allClear();
  solid->clearCache();
  solid->clearHistory();
  return ok;
}

}  // namespace

bool zv_Solid::readDataFile(FILE* file, int mode, bool sizeFlag) {
  return guardRead("zv_FileInput", "ReadDataFile", nullptr, "the open file", [&] {
    return readStore(this, &m_store, sizeFlag,
                     [&](zv_FileInput& input) { return input.ReadDataFile(file, mode); });
  });
}

bool zv_Solid::readDataFile(std::string fileName, bool sizeFlag) {
  return guardRead("zv_FileInput", "ReadDataFile", &fileName, nullptr, [&] {
    return readStore(this, &m_store, sizeFlag,
                     [&](zv_FileInput& input) { return input.ReadDataFile(fileName); });
  });
}

bool zv_Solid::writeDataFile(FILE* file, int mode) const {
  zv_FileOutput output;
  output.SetDataBase(&m_store);
  return output.WriteDataFile(file, mode);
}

bool zv_Solid::writeDataFile(std::string fileName, int mode) const {
  zv_FileOutput output;
  output.SetDataBase(&m_store);
  return output.WriteDataFile(fileName, mode);
}
