// Arbitrary bytes as a DXF file, read into a face set and a solid with and
// without merging.
#include "reader_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::readAll(data, size, [](auto& shape, const std::string& path, bool merge) {
    return shape.readDXFFile(path, merge);
  });
  return 0;
}
