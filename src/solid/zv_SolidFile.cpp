// The solid's file operations. Until the model-file readers and writers
// exist they return false and leave the solid as it is.
#include "zv_Solid.h"

bool zv_Solid::readSMFFile(std::string) { return false; }

bool zv_Solid::readVRMLFile(std::string, bool, bool) { return false; }

bool zv_Solid::readSTLFile(std::string, bool, double) { return false; }

bool zv_Solid::readHRCFile(std::string) { return false; }

bool zv_Solid::readRDSFile(std::string, bool) { return false; }

bool zv_Solid::readDXFFile(std::string, bool) { return false; }

bool zv_Solid::readMQOFile(std::string, std::string, bool, bool, bool) { return false; }

bool zv_Solid::writeVRMLFile(std::string, const std::vector<double>*,
                             const std::vector<zv_Vector>*, const zv_Material*, bool) {
  return false;
}

bool zv_Solid::writeVRMLFile(std::string, const zv_Material*, bool) { return false; }

bool zv_Solid::writeSTLFile(std::string) { return false; }

bool zv_Solid::writeDXFFile(std::string, bool) { return false; }
