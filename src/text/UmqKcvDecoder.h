// The decoders of the converter family: ISO-2022-JP (JIS), EUC-JP, Shift_JIS
// and the Unicode forms. Each takes one byte at a time (0..255, or -1 for the
// end of text) and returns the characters that byte completes, possibly
// none; what is left unfinished waits for the next byte. The end of text
// emits whatever is pending as invalid characters, then one end marker.
//
// A byte that cannot continue a pending character never swallows that
// character's successor: the pending part comes out as invalid and the byte
// is decoded anew, so a stray lead byte costs one character, not a line feed.
#ifndef UMQKCVDECODER_H
#define UMQKCVDECODER_H

#include "text/UmqKcvChain.h"

// ISO 2022 with four designations G0..G3, a GL and a GR set, locking and
// single shifts. Starts as ASCII in GL, ISO 8859-1 in GR, with JIS X 0208 in
// G1 and JIS X 0212 in G3.
class UmqKcvDecoder_JIS : public UmqKcvDecoder {
public:
  UmqKcvChar* decode(int byte) override;
  void decodeInto(int byte, UmqKcvEmitted* out) override;
  void decodeBlock(const unsigned char* in, size_t size, UmqKcvEmitted* out) override;

  int getGL() const { return m_gl; }
  int getGR() const { return m_gr; }
  int getG(int n) const { return m_g[n & 3]; }

private:
  void decodeByte(int byte, UmqKcvEmitted& out);
  void escapeByte(int byte, UmqKcvEmitted& out);
  void designate(int target, int set, bool invoke);
  void restoreGL();
  void restoreGR();

  int m_pending = -1;  // first byte of a two-byte character
  int m_escape = 0;    // escape bytes so far, most significant first
  int m_escapeLength = 0;
  int m_gl = UMQ_SET_ASCII;
  int m_gr = UMQ_SET_ISO8859 + 1;
  int m_g[4] = {UMQ_SET_ASCII, UMQ_SET_JIS0208, UMQ_SET_ISO8859 + 1, UMQ_SET_JIS0212};
  bool m_designateInvokes = true;  // designating to G0 also invokes it into GL
  int m_savedGL = -1;
  int m_savedGR = -1;
};

// Two-byte codes come out as set 0 (lead × 256 + trail), single-shift-2
// katakana as set 3, single-shift-3 codes as set 9 (the two bytes after 0x8F).
class UmqKcvDecoder_EUC : public UmqKcvDecoder {
public:
  UmqKcvChar* decode(int byte) override;
  void decodeInto(int byte, UmqKcvEmitted* out) override;
  void decodeBlock(const unsigned char* in, size_t size, UmqKcvEmitted* out) override;

private:
  void decodeByte(int byte, UmqKcvEmitted& out);

  int m_pendingBits = 0;  // 0, 8 or 16
  int m_pending = 0;
};

// Two-byte codes come out as set 0, half-width katakana as set 3, other
// single bytes as set 1.
class UmqKcvDecoder_SJIS : public UmqKcvDecoder {
public:
  UmqKcvChar* decode(int byte) override;
  void decodeInto(int byte, UmqKcvEmitted* out) override;
  void decodeBlock(const unsigned char* in, size_t size, UmqKcvEmitted* out) override;

private:
  void decodeByte(int byte, UmqKcvEmitted& out);

  int m_lead = -1;
};

// Unicode forms by width: 0 UCS-4, 7 UTF-7, 8 UTF-8, 16 UTF-16. Code points
// come out as set 0 (bytes below 0x80 of UTF-8, and the directly written
// characters that close a UTF-7 run, as set 1). Byte order: 0 big-endian
// until a byte-order mark says otherwise, 1 little-endian likewise, 2 and 3
// the same orders fixed. A mark is recognised only on the first unit after
// construction or after an end of text.
class UmqKcvDecoder_UCS : public UmqKcvDecoder {
public:
  explicit UmqKcvDecoder_UCS(int width, int byteOrder = 0);
  UmqKcvChar* decode(int byte) override;
  void decodeInto(int byte, UmqKcvEmitted* out) override;
  void decodeBlock(const unsigned char* in, size_t size, UmqKcvEmitted* out) override;

  int getWidth() const { return m_width; }
  int getByteOrder() const { return m_byteOrder; }

private:
  void decodeUTF8(int byte, UmqKcvEmitted& out);
  void decodeUTF16(int byte, UmqKcvEmitted& out);
  void decodeUCS4(int byte, UmqKcvEmitted& out);
  void decodeUTF7(int byte, UmqKcvEmitted& out);
  void takeUnit16(int unit, UmqKcvEmitted& out);
  // True when the first unit is a byte-order mark to drop (switching the
  // order where it may change).
  bool takeMark(uint32_t raw, uint32_t big, uint32_t little);
  void endOfText(UmqKcvEmitted& out);

  int m_width;
  int m_byteOrder;
  uint32_t m_accumulator = 0;
  int m_count = 0;        // bytes (UTF-16, UCS-4) or bits (UTF-7) held
  int m_remaining = 0;    // UTF-8 continuation bytes still expected
  int m_utf7State = 0;    // 0 direct, 1 just after '+', 2 inside a run
  int m_highSurrogate = -1;
  bool m_atStart = true;
};

#endif
