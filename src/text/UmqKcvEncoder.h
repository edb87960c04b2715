// The encoders of the converter family: Shift_JIS (at most 2 bytes per
// character) and the Unicode forms (at most 8). Characters with a negative
// set are never written; the UTF-7 encoder only uses the end marker to close
// an open base64 run.
#ifndef UMQKCVENCODER_H
#define UMQKCVENCODER_H

#include "text/UmqKcvChain.h"

// Writes the code of a character as the set says: two bytes for JIS X 0208
// and the vendor sets, one byte for single-byte sets, nothing for JIS X 0212,
// the reserved set and the ISO 8859 halves.
class UmqKcvEncoder_SJIS : public UmqKcvEncoder {
public:
  int getMaxBytes() override { return 2; }
  int encode(const UmqKcvChar* character, char* out, int* offset) override;
};

// Widths as for the decoder: 0 UCS-4, 7 UTF-7, 8 UTF-8, 16 UTF-16. Byte
// orders 0 and 2 write big-endian, 1 and 3 little-endian. Unless the mark
// counts as written, UTF-16 and UCS-4 write a byte-order mark before the first
// character. Code points above U+10FFFF are skipped by every width but UTF-8.
class UmqKcvEncoder_UCS : public UmqKcvEncoder {
public:
  explicit UmqKcvEncoder_UCS(int width, int byteOrder = 0, bool markWritten = false);
  int getMaxBytes() override { return 8; }
  int encode(const UmqKcvChar* character, char* out, int* offset) override;

  int getWidth() const { return m_width; }
  int getByteOrder() const { return m_byteOrder; }
  bool isMarkWritten() const { return m_markWritten; }

private:
  int encodeUTF7(const UmqKcvChar* character, unsigned char* out);
  int closeRun(unsigned char* out);

  int m_width;
  int m_byteOrder;
  bool m_markWritten;
  bool m_runOpen = false;  // UTF-7: inside a base64 run
  uint32_t m_bits = 0;     // UTF-7: bits waiting for a whole base64 digit
  int m_bitCount = 0;
};

#endif
