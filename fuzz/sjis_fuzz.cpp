// Shift_JIS input of arbitrary bytes through the converter chains; see kcv_fuzz.h.
#include "kcv_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::runAll(
      data, size, []() -> UmqKcvDecoder* { return new UmqKcvDecoder_SJIS; },
      [](UmqKcvChain& chain, bool) { chain.addModule(new Umq_SJISNtoUCS); }, false);
  zvfuzz::runUniStr(data, size, 3);
  return 0;
}
