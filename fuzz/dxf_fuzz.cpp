// Arbitrary bytes as a DXF file, read into a face set and a solid with and
// without merging.
#include "reader_fuzz_util.h"
#include "format/zv_DXFParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::readAll<zv_DXFParser>(
      data, size,
      [](zv_DXFParser& p, const std::string& path, bool merge) {
        return p.ReadDXFFile(path, merge);
      },
      [](zv_Solid& s, const std::string& path, bool merge) { return s.readDXFFile(path, merge); });
  return 0;
}
