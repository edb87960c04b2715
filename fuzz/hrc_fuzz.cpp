// Arbitrary bytes as an HRC file, read into a face set and a solid.
#include "reader_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::readAll(data, size, [](auto& shape, const std::string& path, bool) {
    return shape.readHRCFile(path);
  });
  return 0;
}
