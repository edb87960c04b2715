// Reads arbitrary bytes as a BMP through every reader: a block of known size,
// a block trusted to hold what its headers promise (padded to that) and a
// file. No read or write may leave the input or the image's store, and the
// cost stays with what the input holds, whatever the headers claim.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "image/zv_Image.h"

namespace {

int64_t readLE(const uint8_t* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= uint64_t(p[i]) << (8 * i);
  return int64_t(v);
}

// How far a reader trusting its block may read: both headers, a palette of
// at most 1024 bytes after the information header and, for a picture the
// readers take, the rows from the data offset (at most 4 bytes a pixel).
unsigned long long extent(const uint8_t* input, size_t size) {
  uint8_t data[54] = {};  // the headers as the reader sees them, padding included
  std::memcpy(data, input, size < 54 ? size : 54);
  const int64_t offset = int32_t(readLE(data + 10, 4));
  const int64_t infoSize = readLE(data + 14, 4);
  const int64_t width = int32_t(readLE(data + 18, 4));
  const int64_t height = int32_t(readLE(data + 22, 4));
  unsigned long long need = 14 + uint64_t(infoSize) + 1024;
  if (width > 0 && height > 0 && width <= zv_Image::kMaxSide && height <= zv_Image::kMaxSide &&
      zv_Image::readableSize(width, height) && offset > 0) {
    const unsigned long long rows = uint64_t(offset) + uint64_t(height) * uint64_t(4 * width);
    if (rows > need) need = rows;
  }
  return need;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    zv_Image image;
    image.decodeBMPMemory(data, size);
    zvfuzz::touchSample(image);
  }
  const unsigned long long need = extent(data, size);
  if (need <= zvfuzz::kMaxPadded) {
    zvfuzz::PaddedBlock block(data, size, size_t(need));
    zv_Image image(5, 5);
    if (block.data()) image.decodeBMPMemory(block.data());
    zvfuzz::touchSample(image);
  }
  static const zvfuzz::ScratchFile scratch(".bmp");
  if (const char* path = scratch.write(data, size)) {
    zv_Image image;
    image.decodeBMPFile(path);
    zvfuzz::touchSample(image);
  }
  return 0;
}
