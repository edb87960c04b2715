// UTF-16 input of arbitrary bytes through the converter chains; see kcv_fuzz.h.
#include "kcv_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::runAll(
      data, size, []() -> UmqKcvDecoder* { return new UmqKcvDecoder_UCS(16, 1); },
      [](UmqKcvChain& chain, bool) { (void)chain; }, false);
  zvfuzz::runUniStr(data, size, 0);
  return 0;
}
