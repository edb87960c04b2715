// What the native data file's writer and reader share: the header texts, the
// binary magic number, and little-endian packing of the binary form (the
// file's byte order is little-endian whatever the machine's).
#ifndef ZV_DATAFILEFORMAT_H
#define ZV_DATAFILEFORMAT_H

#include <cstdint>
#include <cstring>

namespace zv_DataFileFormat {

constexpr const char* kTextHeader = "$ZV_DATA_FILE$";
constexpr int kTextHeaderLength = 14;
constexpr std::int32_t kMagic = 0x0556B00B;
constexpr int kVersion[3] = {2, 0, 1};

// The forms: 0 text, 1 binary.
constexpr int kText = 0;
constexpr int kBinary = 1;

inline bool hostIsLittleEndian() {
  const std::uint16_t one = 1;
  unsigned char first;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

// Turns values between the machine's order and the file's, in place (the
// same operation both ways).
template <class T>
void toFileOrder(T* values, int count) {
  if (hostIsLittleEndian()) return;
  for (int i = 0; i < count; ++i) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &values[i], sizeof(T));
    for (std::size_t k = 0; k < sizeof(T) / 2; ++k) {
      const unsigned char b = bytes[k];
      bytes[k] = bytes[sizeof(T) - 1 - k];
      bytes[sizeof(T) - 1 - k] = b;
    }
    std::memcpy(&values[i], bytes, sizeof(T));
  }
}

}  // namespace zv_DataFileFormat

#endif
