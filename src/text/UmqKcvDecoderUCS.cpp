/*
 * Decodes UCS-4, UTF-16, UTF-8 and UTF-7 bytes into code points, with the width given at
 * construction choosing the routine. Bits build up in m_accumulator across calls, so a character
 * may be split between blocks. UTF-16 and UTF-7 both pass their 16-bit units to takeUnit16, which
 * joins surrogate pairs, while UTF-16 and UCS-4 first show theirs to takeMark. endOfText clears
 * the shared fields and emits the end marker, which is all that an unknown width ever gives.
 */
#include "text/UmqConvModule.h"
#include "text/UmqKcvDecoder.h"

namespace {

constexpr int kByteOrderBig = 0;
constexpr int kByteOrderLittle = 1;
constexpr int kByteOrderBigFixed = 2;
constexpr int kByteOrderLittleFixed = 3;

bool swapsBytes(int order) { return order == kByteOrderLittle || order == kByteOrderLittleFixed; }

bool isHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

UmqKcvDecoder_UCS::UmqKcvDecoder_UCS(int width, int byteOrder)
    : m_width(width), m_byteOrder(byteOrder) {}

UmqKcvChar* UmqKcvDecoder_UCS::decode(int byte) {
  UmqKcvEmitted out;
  decodeInto(byte, &out);
  return out.toList();
}

void UmqKcvDecoder_UCS::decodeBlock(const unsigned char* in, size_t size, UmqKcvEmitted* out) {
  switch (m_width) {
    case 0: for (size_t i = 0; i < size; ++i) decodeUCS4(in[i], *out); break;
    case 7: for (size_t i = 0; i < size; ++i) decodeUTF7(in[i], *out); break;
    case 8: {
      size_t i = 0;
      while (i < size) {
        // ASCII and whole three-byte sequences with nothing pending, as
        // decodeUTF8 would take them.
        const int byte = in[i];
        if (m_remaining == 0) {
          if (byte < 0x80) {
            out->add(byte, UMQ_SET_ASCII);
            ++i;
            continue;
          }
          // 0xE3 0x81 0x82 gives 0x3000 | 0x40 | 0x02 = 0x3042. A sequence cut by the end of the
          // block goes to decodeUTF8, which keeps its start for the next call.
          if ((byte & 0xF0) == 0xE0 && i + 2 < size && (in[i + 1] & 0xC0) == 0x80 &&
              (in[i + 2] & 0xC0) == 0x80) {
            out->add((byte & 0x0F) << 12 | (in[i + 1] & 0x3F) << 6 | (in[i + 2] & 0x3F),
                     UMQ_SET_NATIVE);
            i += 3;
            continue;
          }
        }
        decodeUTF8(byte, *out);
        ++i;
      }
      break;
    }
    case 16: for (size_t i = 0; i < size; ++i) decodeUTF16(in[i], *out); break;
    default: break;
  }
}

void UmqKcvDecoder_UCS::decodeInto(int byte, UmqKcvEmitted* emitted) {
  UmqKcvEmitted& out = *emitted;
  if (byte < 0) {
    endOfText(out);
  } else {
    byte &= 0xFF;
    switch (m_width) {
      case 0: decodeUCS4(byte, out); break;
      case 7: decodeUTF7(byte, out); break;
      case 8: decodeUTF8(byte, out); break;
      case 16: decodeUTF16(byte, out); break;
      default: break;
    }
  }
}

void UmqKcvDecoder_UCS::endOfText(UmqKcvEmitted& out) {
  switch (m_width) {
    case 8:
      // The missing bits count as zero: 0xE3 0x81 holds 0xC1 with one byte to come, reported as
      // 0x3040.
      if (m_remaining > 0) out.add(int32_t(m_accumulator << (6 * m_remaining)), UMQ_SET_INVALID);
      m_remaining = 0;
      break;
    case 16:
      if (m_highSurrogate >= 0) out.add((m_highSurrogate & 0x3FF) << 10, UMQ_SET_INVALID);
      if (m_count == 1) out.add(int32_t((m_accumulator & 0xFF) << 8), UMQ_SET_INVALID);
      // The next text may open with a mark again, but an order learned from a mark stays in
      // m_byteOrder.
      m_atStart = true;
      break;
    case 0:
      if (m_count > 0) {
        // m_count is 1 to 3 here, so the shift moves the held bytes to the top and stays below 32.
        // Little-endian 0x41 0x00 becomes 0x41000000 and, swapped, 0x41.
        uint32_t unit = m_accumulator << (8 * (4 - m_count));
        if (swapsBytes(m_byteOrder)) unit = __builtin_bswap32(unit);
        out.add(int32_t(unit), UMQ_SET_INVALID);
      }
      m_atStart = true;
      break;
    case 7:
      if (m_highSurrogate >= 0) out.add(m_highSurrogate, UMQ_SET_INVALID);
      m_utf7State = 0;
      break;
    default:
      break;
  }
  m_accumulator = 0;
  m_count = 0;
  m_highSurrogate = -1;
  out.add(-1, UMQ_SET_END);
}

void UmqKcvDecoder_UCS::decodeUTF8(int byte, UmqKcvEmitted& out) {
  if (m_remaining > 0) {
    if ((byte & 0xC0) == 0x80) {
      m_accumulator = m_accumulator << 6 | (byte & 0x3F);
      if (--m_remaining == 0) out.add(int32_t(m_accumulator), UMQ_SET_NATIVE);
      return;
    }
    out.add(int32_t(m_accumulator << (6 * m_remaining)), UMQ_SET_INVALID);
    m_remaining = 0;
  }
  if (byte < 0x80) {
    out.add(byte, UMQ_SET_ASCII);
  } else if (byte >= 0xC0 && byte <= 0xFD) {
    // The count of leading ones gives the length; the rest are payload bits.
    const int length = __builtin_clz(~(uint32_t(byte) << 24));
    // 0xE3 has three leading ones: length 3, two bytes to come and 0xE3 & 0x0F = 3 as payload. The
    // range above keeps the length between 2 and 6.
    m_remaining = length - 1;
    m_accumulator = byte & (0x7F >> length);
  }
  // Any other byte with the high bit set cannot start a sequence: ignored.
}

void UmqKcvDecoder_UCS::takeUnit16(int unit, UmqKcvEmitted& out) {
  if (m_highSurrogate >= 0) {
    if (isLowSurrogate(unit)) {
      // 0xD83D then 0xDE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
      out.add(0x10000 + (m_highSurrogate - 0xD800) * 0x400 + (unit - 0xDC00), UMQ_SET_NATIVE);
      m_highSurrogate = -1;
      return;
    }
    // A high surrogate without its partner is reported alone, and the new unit is then judged
    // afresh, so it may itself be held as a high surrogate.
    out.add(m_highSurrogate, UMQ_SET_INVALID);
    m_highSurrogate = -1;
  }
  if (isHighSurrogate(unit)) {
    m_highSurrogate = unit;
  } else if (isLowSurrogate(unit)) {
    out.add(unit, UMQ_SET_INVALID);
  } else {
    out.add(unit, UMQ_SET_NATIVE);
  }
}

bool UmqKcvDecoder_UCS::takeMark(uint32_t raw, uint32_t big, uint32_t little) {
  if (!m_atStart) return false;
  // Cleared by the first unit whether or not it is a mark, so a later 0xFEFF is an ordinary
  // character.
  m_atStart = false;
  const bool switchable = m_byteOrder == kByteOrderBig || m_byteOrder == kByteOrderLittle;
  if (raw == big) {
    if (switchable) m_byteOrder = kByteOrderBig;
    // A fixed order drops just the mark written in that order; the opposite one goes on as a
    // normal unit.
    return switchable || m_byteOrder == kByteOrderBigFixed;
  }
  if (raw == little) {
    if (switchable) m_byteOrder = kByteOrderLittle;
    return switchable || m_byteOrder == kByteOrderLittleFixed;
  }
  return false;
}

void UmqKcvDecoder_UCS::decodeUTF16(int byte, UmqKcvEmitted& out) {
  m_accumulator = m_accumulator << 8 | uint32_t(byte);
  if (++m_count < 2) return;
  const uint32_t raw = m_accumulator & 0xFFFF;
  m_accumulator = 0;
  m_count = 0;
  if (takeMark(raw, 0xFEFF, 0xFFFE)) return;
  // Units are gathered with the first byte on top, so a little-endian 0x42 0x30 arrives as 0x4230
  // and is swapped to 0x3042.
  const int unit = int(swapsBytes(m_byteOrder) ? ((raw & 0xFF) << 8 | raw >> 8) : raw);
  takeUnit16(unit, out);
}

void UmqKcvDecoder_UCS::decodeUCS4(int byte, UmqKcvEmitted& out) {
  m_accumulator = m_accumulator << 8 | uint32_t(byte);
  if (++m_count < 4) return;
  const uint32_t raw = m_accumulator;
  m_accumulator = 0;
  m_count = 0;
  if (takeMark(raw, 0x0000FEFFu, 0xFFFE0000u)) return;
  const uint32_t unit = swapsBytes(m_byteOrder) ? __builtin_bswap32(raw) : raw;
  out.add(int32_t(unit), UMQ_SET_NATIVE);
}

void UmqKcvDecoder_UCS::decodeUTF7(int byte, UmqKcvEmitted& out) {
  if (m_utf7State == 0) {
    if (byte == '+') {
      m_utf7State = 1;
    } else {
      out.add(byte, UMQ_SET_NATIVE);
    }
    return;
  }
  if (m_utf7State == 1) {
    if (byte == '-') {
      out.add('+', UMQ_SET_ASCII);
      m_utf7State = 0;
      return;
    }
    // No return here: this byte already belongs to the run and is read as a digit below.
    m_utf7State = 2;
    m_accumulator = 0;
    m_count = 0;
  }
  const int value = Umq_Base64Value(byte);
  if (value < 0) {
    // The run ends; bits short of a whole unit are dropped.
    m_utf7State = 0;
    m_accumulator = 0;
    m_count = 0;
    // A '-' closes the run and is swallowed; another byte closes it and stands for itself.
    if (byte != '-') out.add(byte, UMQ_SET_ASCII);
    return;
  }
  m_accumulator = (m_accumulator << 6 | uint32_t(value)) & 0x3FFFFF;
  m_count += 6;
  if (m_count >= 16) {
    m_count -= 16;
    // Each unit takes 16 bits and the rest wait. Digits 12, 4 and 8 make the 18 bits 0xC108;
    // shifting out the last two gives 0x3042.
    const int unit = int(m_accumulator >> m_count) & 0xFFFF;
    m_accumulator &= (1u << m_count) - 1;
    takeUnit16(unit, out);
  }
}
