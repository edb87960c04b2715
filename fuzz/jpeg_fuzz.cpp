// Reads arbitrary bytes as a JPEG file (the reader takes file names): every
// library failure must come back as false, with nothing printed, leaked or
// touched out of bounds, and the cost must stay with what the file holds,
// however large a frame its header declares.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "image/zv_Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const zvfuzz::ScratchFile scratch(".jpg");
  const char* path = scratch.write(data, size);
  if (!path) return 0;
  zv_Image image(3, 3);
  if (image.loadJPEGFile(path)) zvfuzz::touchSample(image);
  return 0;
}
