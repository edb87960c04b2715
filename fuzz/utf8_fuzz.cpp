// UTF-8 input of arbitrary bytes through the converter chains; see kcv_fuzz.h.
#include "kcv_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::runAll(
      data, size, []() -> UmqKcvDecoder* { return new UmqKcvDecoder_UCS(8); },
      [](UmqKcvChain& chain, bool) { (void)chain; }, true);
  zvfuzz::runUniStr(data, size, 1);
  return 0;
}
