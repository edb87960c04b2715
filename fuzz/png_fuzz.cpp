// Reads arbitrary bytes as a PNG through every reader: a block of known size,
// a block trusted to hold the file (padded to what the chunks claim) and a
// file. Each must stay inside its input and the image's store, end every
// library failure with a status and cost only what the input holds, however
// large a picture the header declares.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "image/zv_Image.h"

namespace {

uint32_t readBigEndian(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// How far a reader trusting its block may read: the chunks are followed as
// the library follows them, up to the first chunk header past the input (read
// from the padding: a zero length and type, which the library refuses).
unsigned long long extent(const uint8_t* data, size_t size) {
  unsigned long long at = 8;
  while (at + 8 <= size) {
    const uint32_t length = readBigEndian(data + at);
    if (length > 0x7FFFFFFFu) return at + 8;  // refused on sight
    const bool end = readBigEndian(data + at + 4) == 0x49454E44u;  // IEND
    at += 12ull + length;
    if (end) return at;
  }
  return at + 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    zv_Image image(2, 2);
    image.decodePNGMemory(data, size);
    zvfuzz::touchSample(image);
  }
  const unsigned long long need = extent(data, size);
  if (need <= zvfuzz::kMaxPadded) {
    zvfuzz::PaddedBlock block(data, size, size_t(need));
    zv_Image image;
    if (block.data()) image.decodePNGMemory(block.data());
    zvfuzz::touchSample(image);
  }
  static const zvfuzz::ScratchFile scratch(".png");
  if (const char* path = scratch.write(data, size)) {
    zv_Image image(3, 3);
    zv_Image::isPNGFile(path);
    image.decodePNGFile(path);
    zvfuzz::touchSample(image);
  }
  return 0;
}
