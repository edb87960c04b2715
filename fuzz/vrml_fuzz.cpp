// Arbitrary bytes as a VRML 2.0 file, read into a face set and a solid with
// and without merging (the material flag follows the merge flag).
#include "reader_fuzz_util.h"
#include "format/zv_VRMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::readAll<zv_VRMLParser>(
      data, size,
      [](zv_VRMLParser& p, const std::string& path, bool merge) {
        return p.ReadVRMLFile(path, merge, merge);
      },
      [](zv_Solid& s, const std::string& path, bool merge) {
        return s.readVRMLFile(path, merge, merge);
      });
  return 0;
}
