/*
 * Turns Shift_JIS, EUC-JP and ISO-2022-JP bytes into codes tagged with their character set. For
 * each encoding the byte-wise and block-wise entry points end in one decodeByte, which keeps an
 * unfinished character in the object's fields between calls. The block entry points add a short
 * cut for whole characters that must emit exactly what decodeByte would. They emit no end marker,
 * so a text given in blocks is closed by a negative byte through decode or decodeInto. One object
 * serves one stream, with its bytes given in order.
 */
#include "text/UmqKcvDecoder.h"

namespace {

constexpr int kESC = 0x1B;

bool isSJISTrail(int byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }
bool isEUCTrail(int byte) { return byte >= 0xA1 && byte <= 0xFE; }

// A set that takes one byte per character (ASCII, JIS X 0201, the ISO 8859
// halves, or a refused designation), as opposed to the two-byte sets 4 to 9.
bool isSingleByteSet(int set) { return set < UMQ_SET_JIS0208 || set > UMQ_SET_JIS0212; }

// The bulk of EUC-JP and Shift_JIS text: ASCII and whole two-byte
// characters while nothing is pending, taken as the one-byte steps would
// take them; anything else goes to the step.
template <typename Idle, typename IsLead, typename IsTrail, typename Step>
void decodePairs(const unsigned char* in, size_t size, UmqKcvEmitted* out, Idle idle,
                 IsLead isLead, IsTrail isTrail, Step step) {
  size_t i = 0;
  while (i < size) {
    const int byte = in[i];
    if (idle()) {
      if (byte < 0x80) {
        out->add(byte, UMQ_SET_ASCII);
        ++i;
        continue;
      }
      // A lead byte at the very end of the block goes to the step, which holds it for the next
      // block.
      if (i + 1 < size && isLead(byte) && isTrail(in[i + 1])) {
        out->add(byte << 8 | in[i + 1], UMQ_SET_NATIVE);
        i += 2;
        continue;
      }
    }
    step(byte);
    ++i;
  }
}

}  // namespace

// ---------------------------------------------------------------- Shift_JIS

UmqKcvChar* UmqKcvDecoder_SJIS::decode(int byte) {
  UmqKcvEmitted out;
  decodeInto(byte, &out);
  return out.toList();
}

void UmqKcvDecoder_SJIS::decodeBlock(const unsigned char* in, size_t size, UmqKcvEmitted* out) {
  decodePairs(
      in, size, out, [this] { return m_lead < 0; },
      [](int lead) { return lead >= 0x80 && lead <= 0xFC && !(lead >= 0xA0 && lead <= 0xDF); },
      isSJISTrail, [&](int byte) { decodeByte(byte, *out); });
}

void UmqKcvDecoder_SJIS::decodeInto(int byte, UmqKcvEmitted* emitted) {
  UmqKcvEmitted& out = *emitted;
  if (byte < 0) {
    if (m_lead >= 0) out.add(m_lead, UMQ_SET_INVALID);
    m_lead = -1;
    out.add(-1, UMQ_SET_END);
  } else {
    decodeByte(byte & 0xFF, out);
  }
}

void UmqKcvDecoder_SJIS::decodeByte(int byte, UmqKcvEmitted& out) {
  if (m_lead >= 0) {
    const int lead = m_lead;
    // Cleared first, since on a bad trail byte the code below may store this byte as a new lead.
    // 0x83 0x41 gives 0x8341, while 0x83 0x0A gives an invalid 0x83 and then a line feed.
    m_lead = -1;
    if (isSJISTrail(byte)) {
      out.add(lead << 8 | byte, UMQ_SET_NATIVE);
      return;
    }
    out.add(lead, UMQ_SET_INVALID);
  }
  if (byte >= 0xA1 && byte <= 0xDF) {
    out.add(byte, UMQ_SET_JIS_KANA);
  } else if (byte >= 0x80 && byte <= 0xFC) {
    m_lead = byte;
  } else {
    out.add(byte, UMQ_SET_ASCII);
  }
}

// ---------------------------------------------------------------- EUC-JP

UmqKcvChar* UmqKcvDecoder_EUC::decode(int byte) {
  UmqKcvEmitted out;
  decodeInto(byte, &out);
  return out.toList();
}

void UmqKcvDecoder_EUC::decodeBlock(const unsigned char* in, size_t size, UmqKcvEmitted* out) {
  // 0x8E and 0x8F fail the lead test, so the single shifts with their different lengths go through
  // decodeByte.
  decodePairs(
      in, size, out, [this] { return m_pendingBits == 0; }, isEUCTrail, isEUCTrail,
      [&](int byte) { decodeByte(byte, *out); });
}

void UmqKcvDecoder_EUC::decodeInto(int byte, UmqKcvEmitted* emitted) {
  UmqKcvEmitted& out = *emitted;
  if (byte < 0) {
    if (m_pendingBits > 0) out.add(m_pending, UMQ_SET_INVALID);
    m_pendingBits = 0;
    m_pending = 0;
    out.add(-1, UMQ_SET_END);
  } else {
    decodeByte(byte & 0xFF, out);
  }
}

void UmqKcvDecoder_EUC::decodeByte(int byte, UmqKcvEmitted& out) {
  // A byte after a lead must be 0xA1 to 0xFE. 0x8F 0xB0 0x41 gives one invalid 0x8FB0, then the
  // 0x41 is taken as ASCII.
  if (m_pendingBits > 0 && !isEUCTrail(byte)) {
    out.add(m_pending, UMQ_SET_INVALID);
    m_pendingBits = 0;
  }
  if (m_pendingBits == 0) {
    if (byte & 0x80) {
      m_pending = byte;
      m_pendingBits = 8;
    } else {
      out.add(byte, UMQ_SET_ASCII);
    }
    return;
  }
  if (m_pendingBits == 8) {
    if (m_pending == 0x8E) {
      if (byte <= 0xDF) {
        out.add(byte, UMQ_SET_JIS_KANA);
      } else {
        // Both bytes are used up here: 0x8E 0xE0 comes out as one invalid 0x8EE0.
        out.add(0x8E00 + byte, UMQ_SET_INVALID);
      }
    } else if (m_pending == 0x8F) {
      m_pending = 0x8F00 + byte;
      m_pendingBits = 16;
      return;
    } else {
      out.add(m_pending << 8 | byte, UMQ_SET_NATIVE);
    }
    m_pendingBits = 0;
    return;
  }
  // The mask drops the 0x8F: 0x8F 0xB0 0xA1 gives 0xB0A1.
  out.add((m_pending << 8 | byte) & 0xFFFF, UMQ_SET_JIS0212);
  m_pendingBits = 0;
}

// ---------------------------------------------------------------- ISO-2022-JP

void UmqKcvDecoder_JIS::restoreGL() {
  if (m_savedGL != -1) {
    m_gl = m_savedGL;
    m_savedGL = -1;
  }
}

void UmqKcvDecoder_JIS::restoreGR() {
  if (m_savedGR != -1) {
    m_gr = m_savedGR;
    m_savedGR = -1;
  }
}

UmqKcvChar* UmqKcvDecoder_JIS::decode(int byte) {
  UmqKcvEmitted out;
  decodeInto(byte, &out);
  return out.toList();
}

void UmqKcvDecoder_JIS::decodeBlock(const unsigned char* in, size_t size, UmqKcvEmitted* out) {
  size_t i = 0;
  while (i < size) {
    // A whole two-byte character of an unshifted run, as decodeByte would
    // take its two bytes.
    if (m_pending < 0 && m_escapeLength == 0 && m_savedGL == -1 && m_savedGR == -1 &&
        i + 1 < size && in[i] >= 0x20 && in[i] <= 0x7E && in[i + 1] >= 0x20 && in[i + 1] <= 0x7E &&
        !isSingleByteSet(m_gl)) {
      out->add(in[i] << 8 | in[i + 1], m_gl);
      i += 2;
      continue;
    }
    decodeByte(in[i], *out);
    ++i;
  }
}

void UmqKcvDecoder_JIS::decodeInto(int byte, UmqKcvEmitted* emitted) {
  UmqKcvEmitted& out = *emitted;
  if (byte < 0) {
    // A cut-off escape comes out as one number, so ESC $ gives 0x1B24. The designations and the GL
    // and GR sets carry over into the next text.
    if (m_escapeLength > 0) out.add(m_escape, UMQ_SET_INVALID);
    if (m_pending >= 0) out.add(m_pending, UMQ_SET_INVALID);
    m_escape = 0;
    m_escapeLength = 0;
    m_pending = -1;
    out.add(-1, UMQ_SET_END);
  } else {
    decodeByte(byte & 0xFF, out);
  }
}

void UmqKcvDecoder_JIS::designate(int target, int set, bool invoke) {
  // GL and GR hold set values, not G numbers, so a new set in G1, G2 or G3 is used only after the
  // next shift to it.
  m_g[target] = set;
  if (invoke && target == 0 && m_designateInvokes) m_gl = m_g[0];
}

void UmqKcvDecoder_JIS::escapeByte(int byte, UmqKcvEmitted& out) {
  m_escape = m_escape << 8 | byte;
  ++m_escapeLength;
  const int length = m_escapeLength;
  auto finish = [this] {
    m_escape = 0;
    m_escapeLength = 0;
  };
  if (length == 2) {
    switch (byte) {
      // N and O save GL because they shift for one character; the shifts below them lock and save
      // nothing.
      case 'N': m_savedGL = m_gl; m_gl = m_g[2]; finish(); return;
      case 'O': m_savedGL = m_gl; m_gl = m_g[3]; finish(); return;
      case 'n': m_gl = m_g[2]; finish(); return;
      case 'o': m_gl = m_g[3]; finish(); return;
      case '~': m_gr = m_g[1]; finish(); return;
      case '}': m_gr = m_g[2]; finish(); return;
      case '|': m_gr = m_g[3]; finish(); return;
      case '$': case '(': case ')': case '*': case '+': case '-': case '.': case '/':
        return;
      default:
        // The escape is cleared before the byte is decoded anew; otherwise decodeByte would send
        // it straight back here.
        finish();
        out.add(kESC, UMQ_SET_INVALID);
        decodeByte(byte, out);
        return;
    }
  }
  const int intermediate = (m_escape >> (8 * (length - 2))) & 0xFF;
  if (length == 3) {
    // The low two bits number the G set: '(' to '+' are 0x28 to 0x2B and give 0 to 3, '-' to '/'
    // are 0x2D to 0x2F and give 1 to 3.
    const int target = intermediate & 3;
    if (intermediate == '$') {
      if (byte == '@' || byte == 'B') {
        m_g[0] = UMQ_SET_JIS0208;
        if (m_designateInvokes) m_gl = UMQ_SET_JIS0208;
        finish();
        return;
      }
      if (byte == '(' || byte == ')' || byte == '*' || byte == '+') return;
    }
    if (intermediate >= '(' && intermediate <= '+') {
      int set;
      switch (byte) {
        case 'B': set = UMQ_SET_ASCII; break;
        case 'J': set = UMQ_SET_JIS_ROMAN; break;
        case 'I': set = UMQ_SET_JIS_KANA; break;
        default:
          // An unknown final byte leaves the designations alone and reports the whole escape: ESC
          // ( Z gives 0x1B285A.
          out.add(m_escape, UMQ_SET_INVALID);
          finish();
          return;
      }
      designate(target, set, true);
      finish();
      return;
    }
    // The 96-character sets: ISO 8859 parts by their final bytes.
    static const char kFinals[] = " ABCDLGFHMV";
    // An unknown final is still designated, as UMQ_SET_INVALID. The loop starts at 1 because the
    // index is added to the set, so 'A' gives UMQ_SET_ISO8859 + 1.
    int set = UMQ_SET_INVALID;
    for (int i = 1; kFinals[i]; ++i) {
      if (kFinals[i] == byte) set = UMQ_SET_ISO8859 + i;
    }
    designate(target, set, false);
    finish();
    return;
  }
  // ESC $ I F
  const int target = (m_escape >> 8) & 3;
  // The byte after '$' picks the target, so ESC $ ( D puts JIS X 0212 in G0 and, while
  // m_designateInvokes is set, in GL.
  int set = UMQ_SET_INVALID;
  if (byte == '@' || byte == 'B') set = UMQ_SET_JIS0208;
  if (byte == 'D') set = UMQ_SET_JIS0212;
  designate(target, set, true);
  finish();
}

void UmqKcvDecoder_JIS::decodeByte(int byte, UmqKcvEmitted& out) {
  if (m_pending >= 0) {
    const int pending = m_pending;
    m_pending = -1;
    // The sets are copied before the restores, because a single shift covers both bytes of the
    // character and ends with it.
    const int gl = m_gl;
    const int gr = m_gr;
    restoreGL();
    restoreGR();
    if (byte >= 0x20 && byte <= 0x7E && pending >= 0x20 && pending <= 0x7E) {
      out.add(pending << 8 | byte, gl);
      return;
    }
    if (byte >= 0xA0) {
      // Both high bits are removed: 0xB0 0xA1 gives 0x3021.
      out.add(((pending << 8) & 0x7F00) + (byte & 0x7F), gr);
      return;
    }
    out.add(pending, UMQ_SET_INVALID);
  }
  if (byte == kESC) {
    // Ends a single shift first, so that a following ESC N saves the lasting GL and not a shifted
    // one.
    restoreGL();
    restoreGR();
    // A new ESC breaks off the escape before it, whose bytes come out one by one, oldest first.
    for (int i = m_escapeLength - 1; i >= 0; --i) out.add((m_escape >> (8 * i)) & 0xFF, UMQ_SET_INVALID);
    m_escape = kESC;
    m_escapeLength = 1;
    return;
  }
  if (m_escapeLength > 0) {
    escapeByte(byte, out);
    return;
  }
  if (byte == 0x0E) {
    m_gl = m_g[1];
  } else if (byte == 0x0F) {
    m_gl = m_g[0];
  } else if (byte == 0x8E || byte == 0x8F) {
    restoreGL();
    m_savedGR = m_gr;
    m_gr = m_g[byte == 0x8E ? 2 : 3];
  } else if (byte >= 0x20 && byte <= 0x7E) {
    restoreGR();
    if (isSingleByteSet(m_gl)) {
      // Katakana codes carry the high bit whichever half they come from: 0x31 in GL gives 0xB1.
      out.add(m_gl == UMQ_SET_JIS_KANA ? byte + 0x80 : byte, m_gl);
      // A single shift ends after one character. For a two-byte set the restore waits until the
      // second byte.
      restoreGL();
    } else {
      m_pending = byte;
    }
  } else if (byte >= 0xA0) {
    restoreGL();
    if (isSingleByteSet(m_gr)) {
      out.add(m_gr == UMQ_SET_JIS_KANA ? byte : byte & 0x7F, m_gr);
      restoreGR();
    } else {
      m_pending = byte;
    }
  } else {
    restoreGL();
    restoreGR();
    // Controls keep their meaning in every set: a line break or a tab inside
    // a two-byte or ISO 8859 run is still a line break or a tab.
    const bool asASCII = (byte < 0x20 || byte == 0x7F) && !(m_gl >= 0 && m_gl <= UMQ_SET_JIS_KANA);
    out.add(byte, asASCII ? UMQ_SET_ASCII : m_gl);
  }
}
