// The solid's file operations. Until the model-file readers and writers
// exist they return false and leave the solid as it is.
#include "zv_Solid.h"

#include "zv_FileInput.h"
#include "zv_FileOutput.h"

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
  return readStore(this, m_store, sizeFlag,
                   [&](zv_FileInput& input) { return input.ReadDataFile(file, mode); });
}

bool zv_Solid::readDataFile(std::string fileName, bool sizeFlag) {
  return readStore(this, m_store, sizeFlag,
                   [&](zv_FileInput& input) { return input.ReadDataFile(fileName); });
}

bool zv_Solid::writeDataFile(FILE* file, int mode) const {
  zv_FileOutput output;
  output.SetDataBase(m_store);
  return output.WriteDataFile(file, mode);
}

bool zv_Solid::writeDataFile(std::string fileName, int mode) const {
  zv_FileOutput output;
  output.SetDataBase(m_store);
  return output.WriteDataFile(fileName, mode);
}
