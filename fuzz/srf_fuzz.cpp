// Arbitrary bytes as an SRF file, read into a solid (only solids read SRF).
#include "reader_fuzz_util.h"
#include "format/zv_SRFParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::reportToNowhere();
  const std::string& path = zvfuzz::writeInput(data, size);
  zvfuzz::scanTokens(path);
  zv_SRFParser untargeted;
  if (untargeted.ReadSRFFile(path)) std::abort();
  zv_Solid direct;
  zv_SRFParser parser;
  parser.SetTarget(direct.getParserData());
  if (parser.ReadSRFFile(path)) zvfuzz::walk(direct);
  zv_Solid solid;
  if (solid.readSRFFile(path)) zvfuzz::walk(solid);
  return 0;
}
