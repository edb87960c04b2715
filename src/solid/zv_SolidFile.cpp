// The solid's file operations. Until the model-file readers and writers
// exist they return false and leave the solid as it is.
#include "zv_Solid.h"

bool zv_Solid::readSMFFile(std::string) { return false; }

bool zv_Solid::readVRMLFile(std::string, bool, bool) { return false; }

bool zv_Solid::readSTLFile(std::string, bool, double) { return false; }

bool zv_Solid::readHRCFile(std::string) { return false; }

bool zv_Solid::readRDSFile(std::string, bool) { return false; }

bool zv_Solid::readDXFFile(std::string, bool) { return false; }

// The MQO reader and the model writers.
#include "zv_DXFOut.h"
#include "zv_MQOOut.h"
#include "zv_MQOParser.h"
#include "zv_STLOut.h"
#include "zv_VRMLOut.h"

bool zv_Solid::readMQOFile(std::string fileName, std::string objectName, int materialID,
                           bool solid, bool textureMode, bool materialMode) {
  zv_MQOParser parser;
  // getParserData converts to the second base, which lies at another address than the solid, so
  // the parser must get this pointer and no reinterpreted one.
  parser.SetTarget(getParserData());
  // A build clears the draw lists too, but only once it starts; clearing them here covers a read
  // that ends before any build.
  clearCache();
  // Both modes are kept in the parser and have to be set before ReadMQOFile, which takes neither
  // as an argument.
  parser.SetTextureMode(textureMode);
  parser.SetMaterialMode(materialMode);
  return parser.ReadMQOFile(fileName, objectName, materialID, solid);
}

bool zv_Solid::readMQOFile(std::string fileName, std::string objectName, bool solid,
                           bool textureMode, bool materialMode) {
  // The data-sink form has no material argument, so -1 asks for the faces of all materials.
  return readMQOFile(fileName, objectName, -1, solid, textureMode, materialMode);
}

bool zv_Solid::writeVRMLFile(std::string fileName, const std::vector<double>* keyTimes,
                             const std::vector<zv_Vector>* keyPositions,
                             const zv_Material* material, bool triangle) {
  // The writer is a temporary bound to this solid for one call, so no writer state carries over to
  // the next.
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
