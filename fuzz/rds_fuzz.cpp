// Arbitrary bytes as an RDS file, read into a face set and a solid with and
// without merging.
#include "reader_fuzz_util.h"
#include "format/zv_RDSParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::readAll<zv_RDSParser>(
      data, size,
      [](zv_RDSParser& p, const std::string& path, bool merge) {
        return p.ReadRDSFile(path, merge);
      },
      [](zv_Solid& s, const std::string& path, bool merge) { return s.readRDSFile(path, merge); });
  return 0;
}
