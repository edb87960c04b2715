// UTF-16 input of arbitrary bytes through the converter chains; see kcv_fuzz.h.
#include <cstdio>

#include "kcv_fuzz.h"
#include "text/zv_Char16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::runAll(
      data, size, []() -> UmqKcvDecoder* { return new UmqKcvDecoder_UCS(16, 1); },
      [](UmqKcvChain& chain, bool) { (void)chain; }, false);
  zvfuzz::runUniStr(data, size, 0);
  // The same bytes read as 16-bit characters one at a time.
  if (FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb")) {
    zv_Char16 c;
    size_t count = 0;
    while (c.readFile(file)) ++count;
    if (count != size / 2) std::abort();
    std::fclose(file);
  }
  return 0;
}
