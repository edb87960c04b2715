/*
 * Writes characters as Shift_JIS or one of the Unicode forms at out + *offset, advances *offset
 * and returns the byte count, which is 0 for a character that is left out. The caller must have
 * room for getMaxBytes() more bytes, since the buffer's size is not passed in. The Unicode encoder
 * keeps state between calls: whether the byte-order mark is out and, for UTF-7, an open base64 run
 * with its leftover bits. UTF-7 text therefore has to finish with the end marker, or an open run
 * stays unclosed.
 */
#include "text/UmqKcvEncoder.h"

#include "text/UmqConvModule.h"

int UmqKcvEncoder_SJIS::encode(const UmqKcvChar* character, char* out, int* offset) {
  const int set = character->set;
  if (set < 0 || set == UMQ_SET_JIS0212 || set == UMQ_SET_RESERVED || set > UMQ_SET_ISO8859) {
    return 0;
  }
  unsigned char* p = reinterpret_cast<unsigned char*>(out + *offset);
  const int code = character->code;
  // UMQ_SET_VENDOR2 has codes of both lengths, so the value decides: 0x41 takes one byte, 0x8140
  // takes 0x81 and 0x40.
  const bool twoBytes = (set >= UMQ_SET_JIS0208 && set <= UMQ_SET_IBM) ||
                        (set == UMQ_SET_VENDOR2 && code >= 256);
  if (twoBytes) {
    p[0] = static_cast<unsigned char>(code >> 8);
    p[1] = static_cast<unsigned char>(code);
    *offset += 2;
    return 2;
  }
  p[0] = static_cast<unsigned char>(code);
  *offset += 1;
  return 1;
}

UmqKcvEncoder_UCS::UmqKcvEncoder_UCS(int width, int byteOrder, bool markWritten)
    : m_width(width), m_byteOrder(byteOrder), m_markWritten(markWritten) {}

namespace {

bool isLittle(int order) { return order == 1 || order == 3; }

int putUnit16(unsigned char* p, int unit, bool little) {
  p[little ? 1 : 0] = static_cast<unsigned char>(unit >> 8);
  p[little ? 0 : 1] = static_cast<unsigned char>(unit);
  return 2;
}

int putUnit32(unsigned char* p, uint32_t unit, bool little) {
  for (int i = 0; i < 4; ++i) {
    p[little ? i : 3 - i] = static_cast<unsigned char>(unit >> (8 * i));
  }
  return 4;
}

int putUTF8(unsigned char* p, uint32_t code) {
  if (code < 0x80) {
    p[0] = static_cast<unsigned char>(code);
    return 1;
  }
  // A sequence of n bytes holds 5n + 1 bits: 0x3042 is past 0x800 (11 bits) but below 0x10000 (16
  // bits), so it takes three, 0xE3 0x81 0x82.
  int length = 2;
  while (length < 6 && code >= (1u << (5 * length + 1))) ++length;
  for (int i = length - 1; i > 0; --i) {
    p[i] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    code >>= 6;
  }
  p[0] = static_cast<unsigned char>((0xFF00 >> length) | code);
  return length;
}

// Characters that UTF-7 writes as themselves.
bool isDirectUTF7(int code) {
  if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
      (code >= '0' && code <= '9')) {
    return true;
  }
  switch (code) {
    case ' ': case '\t': case '\r': case '\n': case ':': case '\'': case '(': case ')':
    case ',': case '-': case '.': case '/': case '?':
      return true;
    default:
      return false;
  }
}

}  // namespace

int UmqKcvEncoder_UCS::encode(const UmqKcvChar* character, char* out, int* offset) {
  unsigned char* p = reinterpret_cast<unsigned char*>(out + *offset);
  int written = 0;
  // Must come before the check for negative sets, which would throw away the end marker that
  // closes a run.
  if (m_width == 7) {
    written = encodeUTF7(character, p);
    *offset += written;
    return written;
  }
  if (character->set < 0 || character->code < 0) return 0;
  const uint32_t code = uint32_t(character->code);
  const bool little = isLittle(m_byteOrder);
  switch (m_width) {
    case 8:
      written = putUTF8(p, code);
      break;
    case 16:
      // Tested before the mark, so a skipped character does not bring a mark with it.
      if (code > 0x10FFFF) return 0;
      if (!m_markWritten) {
        written += putUnit16(p, 0xFEFF, little);
        m_markWritten = true;
      }
      if (code >= 0x10000) {
        // 0x1F600 less 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
        written += putUnit16(p + written, 0xD800 + ((code - 0x10000) >> 10), little);
        written += putUnit16(p + written, 0xDC00 + ((code - 0x10000) & 0x3FF), little);
      } else {
        written += putUnit16(p + written, int(code), little);
      }
      break;
    case 0:
      if (code > 0x10FFFF) return 0;
      if (!m_markWritten) {
        written += putUnit32(p, 0xFEFF, little);
        m_markWritten = true;
      }
      written += putUnit32(p + written, code, little);
      break;
    default:
      return 0;
  }
  *offset += written;
  return written;
}

int UmqKcvEncoder_UCS::closeRun(unsigned char* out) {
  if (!m_runOpen) return 0;
  int written = 0;
  if (m_bitCount > 0) {
    // Zero bits fill the last digit: after 0x3042 the four bits 0010 remain and become 001000.
    out[written++] = static_cast<unsigned char>(Umq_Base64Char(int(m_bits << (6 - m_bitCount)) & 0x3F));
  }
  // The '-' is written whatever follows, so a next character such as 'A' cannot be read as a
  // digit.
  out[written++] = '-';
  m_runOpen = false;
  m_bits = 0;
  m_bitCount = 0;
  return written;
}

int UmqKcvEncoder_UCS::encodeUTF7(const UmqKcvChar* character, unsigned char* out) {
  if (character->set == UMQ_SET_END) return closeRun(out);
  const int code = character->code;
  if (character->set < 0 || code < 0 || code > 0x10FFFF) return 0;
  if (isDirectUTF7(code)) {
    const int written = closeRun(out);
    out[written] = static_cast<unsigned char>(code);
    return written + 1;
  }
  if (code == '+') {
    const int written = closeRun(out);
    out[written] = '+';
    out[written + 1] = '-';
    return written + 2;
  }
  int written = 0;
  if (!m_runOpen) {
    out[written++] = '+';
    m_runOpen = true;
  }
  int units[2] = {code, -1};
  if (code >= 0x10000) {
    units[0] = 0xD800 + ((code - 0x10000) >> 10);
    units[1] = 0xDC00 + ((code - 0x10000) & 0x3FF);
  }
  for (int unit : units) {
    // The -1 marks a character that needs no second unit.
    if (unit < 0) break;
    // Fewer than 6 bits are held before this, so 16 more fit in the 22-bit mask.
    m_bits = (m_bits << 16 | uint32_t(unit)) & 0x3FFFFF;
    m_bitCount += 16;
    while (m_bitCount >= 6) {
      m_bitCount -= 6;
      out[written++] = static_cast<unsigned char>(Umq_Base64Char(int(m_bits >> m_bitCount) & 0x3F));
    }
    m_bits &= (1u << m_bitCount) - 1;
  }
  return written;
}
