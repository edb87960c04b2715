// UTF-7 input of arbitrary bytes through the converter chains; see kcv_fuzz.h.
#include "kcv_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::runAll(
      data, size, []() -> UmqKcvDecoder* { return new UmqKcvDecoder_UCS(7); },
      [](UmqKcvChain& chain, bool) { (void)chain; }, true);
  return 0;
}
