// Reads arbitrary bytes as a JPEG file (the reader takes file names): every
// library failure must come back as false, with nothing printed, leaked or
// touched out of bounds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "zv_Image.h"

namespace {

// The fuzzer's memory budget is 2 GB, and a frame header may ask for
// 65535 x 65535 pixels. Inputs holding any such header are skipped here, not
// in the reader: every 0xFF 0xCn frame marker is taken at its word.
constexpr long long kMaxPixels = 16ll << 20;

bool tooLarge(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 8 < size; ++i) {
    const uint8_t m = data[i + 1];
    if (data[i] != 0xFF || m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) continue;
    const long long h = data[i + 5] << 8 | data[i + 6];
    const long long w = data[i + 7] << 8 | data[i + 8];
    if (w * h > kMaxPixels) return true;
  }
  return false;
}

// One file per fuzzing process, removed at exit.
struct ScratchFile {
  ScratchFile() {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(dir) + "/zv_fuzz_jpeg_" + std::to_string(getpid()) + ".jpg";
  }
  ~ScratchFile() { std::remove(path.c_str()); }
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (tooLarge(data, size)) return 0;
  static const ScratchFile scratch;
  const std::string& path = scratch.path;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  zv_Image image(3, 3);
  if (image.loadJPEGFile(path)) {
    volatile int sum = 0;
    for (int y = 0; y < image.getHeight(); y += 7) {
      for (int x = 0; x < image.getWidth(); x += 7) sum = sum + image.getB(x, y);
    }
  }
  return 0;
}
