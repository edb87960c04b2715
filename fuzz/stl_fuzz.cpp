// Arbitrary bytes as an ASCII STL file, read into a face set and a solid
// with and without merging.
#include "reader_fuzz_util.h"
#include "format/zv_STLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::readAll<zv_STLParser>(
      data, size,
      [](zv_STLParser& p, const std::string& path, bool merge) {
        return p.ReadSTLFile(path, merge, 0.0);
      },
      [](zv_Solid& s, const std::string& path, bool merge) {
        return s.readSTLFile(path, merge, 0.0);
      });
  return 0;
}
