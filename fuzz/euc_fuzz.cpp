// EUC-JP input of arbitrary bytes through the converter chains; see kcv_fuzz.h.
#include "kcv_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::runAll(
      data, size, []() -> UmqKcvDecoder* { return new UmqKcvDecoder_EUC; },
      [](UmqKcvChain& chain, bool) { chain.addModule(new Umq_EUCtoJIS);
        chain.addModule(new Umq_JIStoUCS(1)); }, false);
  zvfuzz::runUniStr(data, size, 4);
  return 0;
}
