// The native data file's binary form, read from arbitrary bytes.
#include "native_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return zvFuzzNativeFile(data, size, 1);
}
