// zv_Char16: one 16-bit character code as a small value object.
#ifndef ZV_CHAR16_H
#define ZV_CHAR16_H

#include <cstdint>
#include <cstdio>

#include "base/zv_BaseObject.h"

class zv_Char16 : public zv_BaseObject {
public:
  explicit zv_Char16(uint16_t code = 0) : zv_BaseObject(ZV_OBJ_CHAR16), m_code(code) {}
  zv_Char16(const zv_Char16& other) : zv_BaseObject(ZV_OBJ_CHAR16), m_code(other.m_code) {}
  zv_Char16& operator=(const zv_Char16& other) {
    m_code = other.m_code;
    return *this;
  }

  // code := hi × 256 + lo
  void setBuffer(unsigned char lo, unsigned char hi) { m_code = uint16_t(hi << 8 | lo); }
  void setCode(uint16_t code) { m_code = code; }
  uint16_t getCode() const { return m_code; }
  bool isAscii() const { return m_code < 128; }
  unsigned char getByte() const { return static_cast<unsigned char>(m_code & 0xFF); }

  // Two bytes, little-endian; false for a null file or a short read (the
  // code is then unchanged).
  bool readFile(std::FILE* file);

private:
  uint16_t m_code;
};

#endif
