// Arbitrary bytes as an SRF file, read into a solid (only solids read SRF).
#include "reader_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = zvfuzz::writeInput(data, size);
  zv_Solid solid;
  if (solid.readSRFFile(path)) zvfuzz::walk(solid);
  return 0;
}
