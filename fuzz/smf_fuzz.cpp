// Arbitrary bytes as an SMF file, read into a face set and a solid.
#include "reader_fuzz_util.h"
#include "format/zv_SMFParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::readAll<zv_SMFParser>(
      data, size,
      [](zv_SMFParser& p, const std::string& path, bool) { return p.ReadSMFFile(path); },
      [](zv_Solid& s, const std::string& path, bool) { return s.readSMFFile(path); });
  return 0;
}
