// Arbitrary bytes as a VRML 2.0 file, read into a face set and a solid with
// and without merging (the material flag follows the merge flag).
#include "reader_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::readAll(data, size, [](auto& shape, const std::string& path, bool merge) {
    return shape.readVRMLFile(path, merge, merge);
  });
  return 0;
}
