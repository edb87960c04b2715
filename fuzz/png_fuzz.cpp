// Reads arbitrary bytes as a PNG block of known size: the reader must stay
// inside the block and the image's store and end every library failure with
// a status.
#include <cstddef>
#include <cstdint>

#include "zv_Image.h"

namespace {

// The fuzzer's memory budget is 2 GB; a header may ask for a 64 GiB store.
// Such inputs are skipped here, not in the reader.
constexpr long long kMaxStoreBytes = 256ll << 20;

long long storeBytes(const uint8_t* data, size_t size) {
  if (size < 24) return 0;
  auto side = [&](size_t at) {
    const uint32_t v = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                       uint32_t(data[at + 2]) << 8 | uint32_t(data[at + 3]);
    return v > 0 && v <= uint32_t(zv_Image::kMaxSide) ? zv_Image::calcBufferSize(0, int(v)) : 0;
  };
  return 4ll * side(16) * side(20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (storeBytes(data, size) > kMaxStoreBytes) return 0;
  zv_Image image(2, 2);
  image.decodePNGMemory(data, size);
  volatile int sum = 0;
  for (int y = 0; y < image.getHeight(); y += 7) {
    for (int x = 0; x < image.getWidth(); x += 7) sum = sum + image.getR(x, y);
  }
  return 0;
}
