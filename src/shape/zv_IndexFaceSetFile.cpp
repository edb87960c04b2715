// The face set's file operations. They answer false until the model-file
// readers and writers take them over; a failed read leaves the set as it was.
#include "zv_IndexFaceSet.h"

bool zv_IndexFaceSet::readSMFFile(std::string) { return false; }

bool zv_IndexFaceSet::readVRMLFile(std::string, bool, bool) { return false; }

bool zv_IndexFaceSet::readSTLFile(std::string, bool, double) { return false; }

bool zv_IndexFaceSet::readHRCFile(std::string) { return false; }

bool zv_IndexFaceSet::readRDSFile(std::string, bool) { return false; }

bool zv_IndexFaceSet::readDXFFile(std::string, bool) { return false; }

bool zv_IndexFaceSet::readMQOFile(std::string, std::string, bool, bool, bool) { return false; }

bool zv_IndexFaceSet::writeVRMLFile(std::string, const std::vector<double>*,
                                    const std::vector<zv_Vector>*, const zv_Material*, bool) {
  return false;
}

bool zv_IndexFaceSet::writeVRMLFile(std::string, const zv_Material*, bool) { return false; }

bool zv_IndexFaceSet::writeSTLFile(std::string) { return false; }

bool zv_IndexFaceSet::writeDXFFile(std::string, bool) { return false; }
