// Helpers shared by the fuzz targets: the reporter turned on into a sink
// that keeps nothing, a scratch file for the readers that take file names, a
// zero-padded copy for the readers that trust their block, and a bounded
// look at what a reader made.
#ifndef ZV_FUZZ_SUPPORT_H
#define ZV_FUZZ_SUPPORT_H

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/zv_ErrorQueue.h"
#include "image/zv_Image.h"

namespace zvfuzz {

// The reporter on, writing each report at once to a window sink of its own
// that reads the text and keeps nothing. A silent reporter drops a report
// before its words are made: with it on, the code that words every refusal
// (file names, lines, the face or vertex named, the builders' dumps) runs
// under the sanitizers too, and nothing is printed. Called for every input,
// so that no input leaves it otherwise; the sink is never destroyed, so a
// report made during exit still finds it.
inline void reportToNowhere() {
  struct Discard : zv_ErrorWindowSink {
    void putText(const std::string& text) override { read(text); }
    void showMessageBox(const std::string& text) override { read(text); }
    static void read(const std::string& text) {
      volatile unsigned char sum = 0;
      for (char c : text) sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(c));
    }
  };
  static Discard* const sink = new Discard;
  zv_SetErrorWindowSink(sink);
  zv_SetErrorMode(ZV_ERR_BROWSER);
}

// One file per fuzzing process, removed at exit.
class ScratchFile {
public:
  explicit ScratchFile(const char* suffix) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    m_path = std::string(dir) + "/zv_fuzz_" + std::to_string(getpid()) + suffix;
  }
  ~ScratchFile() { std::remove(m_path.c_str()); }
  // The file holding exactly the bytes given, or null when it cannot be written.
  const char* write(const uint8_t* data, size_t size) const {
    std::FILE* file = std::fopen(m_path.c_str(), "wb");
    if (!file) return nullptr;
    const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok ? m_path.c_str() : nullptr;
  }
  const std::string& path() const { return m_path; }

private:
  std::string m_path;
};

// A heap block of at least need bytes starting with the input and zeros
// after it, so that a reader trusting its block reads defined bytes and the
// sanitizer still sees any read past what it may read.
class PaddedBlock {
public:
  PaddedBlock(const uint8_t* data, size_t size, size_t need) {
    const size_t n = need > size ? need : size;
    m_data = static_cast<uint8_t*>(std::calloc(n > 0 ? n : 1, 1));
    if (m_data && size > 0) std::memcpy(m_data, data, size);
  }
  ~PaddedBlock() { std::free(m_data); }
  PaddedBlock(const PaddedBlock&) = delete;
  PaddedBlock& operator=(const PaddedBlock&) = delete;
  const uint8_t* data() const { return m_data; }

private:
  uint8_t* m_data;
};

// The largest block padded for a trusting reader; larger claims are tried
// only through the sized and file forms.
constexpr size_t kMaxPadded = 8u << 20;

// Reads a bounded sample of the pixels the reader claims: every one must be
// in the store. Untouched store pages read as zero pages and cost nothing.
inline void touchSample(const zv_Image& image) {
  const int stepX = image.getWidth() / 64 > 7 ? image.getWidth() / 64 : 7;
  const int stepY = image.getHeight() / 64 > 7 ? image.getHeight() / 64 : 7;
  volatile int sum = 0;
  for (int y = 0; y < image.getHeight(); y += stepY) {
    for (int x = 0; x < image.getWidth(); x += stepX) sum = sum + image.getA(x, y);
  }
  if (image.getWidth() > 0 && image.getHeight() > 0) {
    sum = sum + image.getR(image.getWidth() - 1, image.getHeight() - 1);
  }
}

}  // namespace zvfuzz

#endif
