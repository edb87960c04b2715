// Arbitrary bytes as an HRC file, read into a face set and a solid.
#include "reader_fuzz_util.h"
#include "format/zv_HRCParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::readAll<zv_HRCParser>(
      data, size,
      [](zv_HRCParser& p, const std::string& path, bool) { return p.ReadHRCFile(path); },
      [](zv_Solid& s, const std::string& path, bool) { return s.readHRCFile(path); });
  return 0;
}
