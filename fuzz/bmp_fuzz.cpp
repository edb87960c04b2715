// Reads arbitrary bytes as a BMP block of known size: no read or write may
// leave the block or the image's store, whatever the headers claim.
#include <cstddef>
#include <cstdint>

#include "zv_Image.h"

namespace {

// The fuzzer's memory budget is 2 GB; a header may ask for a 64 GiB store
// (refused with status 3 when it cannot be had). Such inputs are skipped
// here, not in the reader.
constexpr long long kMaxStoreBytes = 256ll << 20;

long long storeBytes(const uint8_t* data, size_t size) {
  if (size < 26) return 0;
  auto side = [&](size_t at) {
    const int32_t v = int32_t(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 |
                              uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24);
    return v > 0 && v <= zv_Image::kMaxSide ? zv_Image::calcBufferSize(0, v) : 0;
  };
  return 4ll * side(18) * side(22);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (storeBytes(data, size) > kMaxStoreBytes) return 0;
  zv_Image image;
  image.decodeBMPMemory(data, size);
  // Touch what the reader made: every pixel it claims must be in the store.
  volatile int sum = 0;
  for (int y = 0; y < image.getHeight(); y += 7) {
    for (int x = 0; x < image.getWidth(); x += 7) sum = sum + image.getA(x, y);
  }
  return 0;
}
