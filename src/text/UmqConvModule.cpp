/*
 * Converts single characters between character codes by table lookup and by row and cell
 * arithmetic. Each convert method works on the node it is given: it tries the possible readings in
 * a fixed order, and the first that fits rewrites code and set. Helpers that return bool say
 * whether the character was theirs, so an unmapped character can count as handled and end the
 * search. The Shift_JIS decoding side stores some vendor codes in vendorCode, and the encoding
 * side reads them back when its mode asks for it.
 */
#include "text/UmqConvModule.h"

#include <algorithm>

#include "text/UmqKcvTable.h"

namespace {

constexpr int kGetaMark = 0x30FB;      // substitute for a JIS cell without a mapping
constexpr int kJISSubstitute = 0x2126;  // substitute for a code point without a JIS cell
// The same cell as 0x2126 by the Shift_JIS arithmetic: row 0x21 gives lead 0x81, cell 0x26 gives
// trail 0x45.
constexpr int kSJISSubstitute = 0x8145;

// Position in a table of 94 rows by 94 cells, or -1 when either byte is outside 0x21 to 0x7E.
// 0x3021 gives 15 * 94 + 0 = 1410.
int jisIndex(int jis) {
  const int row = jis >> 8;
  const int cell = jis & 0xFF;
  if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return -1;
  return (row - 0x21) * 94 + (cell - 0x21);
}

// Shift_JIS to JIS by the arithmetic alone; -1 for a code outside its range.
int sjisToJISCode(int sjis) {
  const int lead = sjis >> 8;
  const int trail = sjis & 0xFF;
  if (sjis < 0 || sjis > 0xFFFF) return -1;
  if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF))) return -1;
  if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return -1;
  // One lead byte covers two JIS rows; this is the odd one, and a trail from 0x9F up moves on to
  // the even one. 0x889F: (0x88 - 0x70) * 2 - 1 = 0x2F, then row 0x30 and cell 0x21, so 0x3021.
  int row = (lead - (lead <= 0x9F ? 0x70 : 0xB0)) * 2 - 1;
  int cell;
  if (trail >= 0x9F) {
    ++row;
    cell = trail - 0x7E;
  } else {
    // Trail 0x7F is not used, so the shift grows by one after it: 0x7E gives cell 0x5F and 0x80
    // gives cell 0x60.
    cell = trail - (trail >= 0x80 ? 0x20 : 0x1F);
  }
  return row << 8 | cell;
}

// A vendor row looked up by Shift_JIS code; 0 when unassigned or outside.
int necSpecial(int sjis) {
  if (sjis < 0x8740 || sjis > 0x879C) return 0;
  return umq_table::kNECSpecial[sjis - 0x8740];
}

// The table starts at trail 0x40. lastTrail keeps a short row from being read past its end; 0
// means no mapping, as in the tables themselves.
int vendorRow(const uint16_t* table, int trail, int lastTrail) {
  if (trail < 0x40 || trail > lastTrail) return 0;
  return table[trail - 0x40];
}

int necSelectedIBM(int sjis) {
  const int lead = sjis >> 8;
  if (lead != 0xED && lead != 0xEE) return 0;
  return vendorRow(umq_table::kNECSelectedIBM[lead - 0xED], sjis & 0xFF, 0xFC);
}

int ibmExtension(int sjis) {
  const int lead = sjis >> 8;
  if (lead < 0xFA || lead > 0xFC) return 0;
  // The row of lead 0xFC stops at trail 0x4B, the other two run to 0xFC.
  return vendorRow(umq_table::kIBMExtension[lead - 0xFA], sjis & 0xFF, lead == 0xFC ? 0x4B : 0xFC);
}

// The NEC row codes that duplicate JIS X 0208 characters: the way back to
// Shift_JIS needs them remembered to restore them.
bool isNECDuplicate(int sjis) {
  return (sjis >= 0x8790 && sjis <= 0x8792) || (sjis >= 0x8795 && sjis <= 0x8797) ||
         (sjis >= 0x879A && sjis <= 0x879C);
}

int vendorSetOf(int sjis) {
  const int lead = sjis >> 8;
  if (lead == 0x87) return UMQ_SET_NEC;
  if (lead == 0xED || lead == 0xEE) return UMQ_SET_NEC_IBM;
  if (lead >= 0xFA && lead <= 0xFC) return UMQ_SET_IBM;
  return UMQ_SET_JIS0208;
}

// Two-step lookup: the high byte picks a page, the low byte the entry in it. A negative page
// number stands for 256 code points without a mapping, and 0 is the answer for a miss.
int ucsToSJIS(int ucs) {
  if (ucs < 0 || ucs > 0xFFFF) return 0;
  const int page = umq_table::kUCSToSJISPage[ucs >> 8];
  return page < 0 ? 0 : umq_table::kUCSToSJIS[page][ucs & 0xFF];
}

// Accepts the codes that the decoding side stores in vendorCode. The default 0 fails each test, so
// a character without a remembered code takes the normal path.
bool isRestorableVendorCode(int code) {
  return isNECDuplicate(code) || code == 0xEEF9 ||
         (code >= 0xFA40 && code <= 0xFBFC && (code & 0xFF) >= 0x40 && (code & 0xFF) != 0x7F &&
          (code & 0xFF) <= 0xFC) ||
         (code >= 0xFC40 && code <= 0xFC4B);
}

// JIS row 0x2D onto the NEC row, rows 0x79-0x7C onto the NEC-selected IBM
// rows: both follow the standard arithmetic, with gaps where cp932 has none.
bool jisVendorToUCS(UmqKcvChar* c) {
  const int jis = c->code;
  const int row = jis >> 8;
  const int cell = jis & 0xFF;
  if (row == 0x2D && cell >= 0x21 && cell <= 0x7C && !(cell >= 0x57 && cell <= 0x5E) &&
      cell != 0x3F) {
    // Row 0x2D lands on lead 0x87: cell 0x21 gives 0x8740 and cell 0x7C gives 0x879C, the two ends
    // of the range necSpecial accepts.
    const int sjis = Umq_JIStoSJISCode(jis);
    const int ucs = necSpecial(sjis);
    if (!ucs) return false;
    c->code = ucs;
    c->set = UMQ_SET_NEC;
    if (isNECDuplicate(sjis)) c->vendorCode = sjis;
    return true;
  }
  if (row >= 0x79 && row <= 0x7C && cell >= 0x21 && cell <= 0x7E &&
      !(row == 0x7C && (cell == 0x6F || cell == 0x70))) {
    // Rows 0x79 and 0x7A share lead 0xED, rows 0x7B and 0x7C lead 0xEE. The two cells left out
    // above would be 0xEEED and 0xEEEE.
    const int sjis = Umq_JIStoSJISCode(jis);
    const int ucs = necSelectedIBM(sjis);
    if (!ucs) return false;
    c->code = ucs;
    c->set = UMQ_SET_NEC_IBM;
    if (sjis == 0xEEF9) c->vendorCode = sjis;
    return true;
  }
  return false;
}

bool jisVendor2ToUCS(UmqKcvChar* c) {
  const int sjis = Umq_JIStoSJISCode(c->code);
  if (sjis < 0) return false;
  const uint16_t* begin = umq_table::kVendor2SJIS;
  const uint16_t* end = begin + umq_table::kVendor2Count;
  // The binary search needs kVendor2SJIS in ascending order, with kVendor2UCS parallel to it.
  const uint16_t* it = std::lower_bound(begin, end, uint16_t(sjis));
  if (it == end || *it != sjis) return false;
  const int ucs = umq_table::kVendor2UCS[it - begin];
  if (ucs == 0) {
    // The symbol is known but has no code point: the code stays, and the true result keeps the
    // caller from marking it invalid.
    c->set = UMQ_SET_NO_EQUIVALENT;
  } else {
    c->code = ucs;
    c->set = UMQ_SET_VENDOR2;
  }
  return true;
}

}  // namespace

int Umq_Base64Value(int character) {
  if (character >= 'A' && character <= 'Z') return character - 'A';
  if (character >= 'a' && character <= 'z') return character - 'a' + 26;
  if (character >= '0' && character <= '9') return character - '0' + 52;
  if (character == '+') return 62;
  if (character == '/') return 63;
  return -1;
}

int Umq_Base64Char(int value) {
  static const char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (value < 0 || value > 63) return -1;
  return kDigits[value];
}

bool Umq_IsJIS0208(int jis) {
  const int index = jisIndex(jis);
  return index >= 0 && umq_table::kJIS0208ToUCS[index] != 0;
}

bool Umq_IsSJIS(int sjis) {
  const int jis = sjisToJISCode(sjis);
  return jis >= 0 && Umq_IsJIS0208(jis);
}

// Inverse of sjisToJISCode. 0x3021: lead (0x30 + 1) / 2 + 0x70 = 0x88, even row, trail 0x21 + 0x7E
// = 0x9F, so 0x889F. After row 0x5E the leads jump from 0x9F to 0xE0.
int Umq_JIStoSJISCode(int jis) {
  if (jisIndex(jis) < 0) return -1;
  const int row = jis >> 8;
  const int cell = jis & 0xFF;
  const int lead = (row + 1) / 2 + (row <= 0x5E ? 0x70 : 0xB0);
  int trail;
  if (row & 1) {
    trail = cell + (cell <= 0x5F ? 0x1F : 0x20);
  } else {
    trail = cell + 0x7E;
  }
  return lead << 8 | trail;
}

int Umq_JIStoSJIS(int jis) { return Umq_IsJIS0208(jis) ? Umq_JIStoSJISCode(jis) : -1; }

int Umq_SJIStoJIS(int sjis) { return Umq_IsSJIS(sjis) ? sjisToJISCode(sjis) : -1; }

bool Umq_JIS0208toUCS(int jis, int* ucs) {
  const int index = jisIndex(jis);
  const int value = index >= 0 ? umq_table::kJIS0208ToUCS[index] : 0;
  *ucs = value ? value : kGetaMark;
  return value != 0;
}

bool Umq_UCStoJIS0208(int ucs, int* jis) {
  const int sjis = ucsToSJIS(ucs);
  // Shift_JIS codes in the vendor rows also come out of the lookup, but they are no JIS X 0208
  // cells and count as a miss here.
  if (sjis && vendorSetOf(sjis) == UMQ_SET_JIS0208) {
    *jis = sjisToJISCode(sjis);
    return true;
  }
  *jis = kJISSubstitute;
  return false;
}

bool Umq_JIS0212toUCS(int jis, int* ucs) {
  const int index = jisIndex(jis);
  const int value = index >= 0 ? umq_table::kJIS0212ToUCS[index] : 0;
  *ucs = value ? value : kGetaMark;
  return value != 0;
}

bool Umq_SingleByteToUCS(UmqKcvChar* c) {
  if (c->set < UMQ_SET_NATIVE || c->set > UMQ_SET_JIS_KANA) return false;
  const int code = c->code;
  if (code < 0 || code > 0xFF) return false;
  if (code <= 0x7F) {
    // JIS X 0201 Roman differs from ASCII in two places: 0x5C is the yen sign and 0x7E the
    // overline.
    if (c->set == UMQ_SET_JIS_ROMAN && code == 0x5C) {
      c->code = 0x00A5;
      c->set = UMQ_SET_ASCII;
    } else if (c->set == UMQ_SET_JIS_ROMAN && code == 0x7E) {
      c->code = 0x203E;
      c->set = UMQ_SET_JIS0208;
    } else {
      c->set = UMQ_SET_ASCII;
    }
  } else if (code >= 0xA1 && code <= 0xDF) {
    c->code = 0xFF61 + (code - 0xA1);
    c->set = UMQ_SET_JIS_KANA;
  } else {
    // The bytes left over, 0x80 to 0xA0 and 0xE0 to 0xFF, become code 1 and keep their set; the
    // true result ends the caller's search.
    c->code = 0x0001;
  }
  return true;
}

bool Umq_UCStoSingleByte(UmqKcvChar* c) {
  const int code = c->code;
  if (code == 0x00A5 || code == 0x203E) {
    c->code = code == 0x00A5 ? 0x5C : 0x7E;
    c->set = UMQ_SET_JIS_ROMAN;
  } else if (code >= 0xFF61 && code <= 0xFF9F) {
    c->code = 0xA1 + (code - 0xFF61);
    c->set = UMQ_SET_JIS_KANA;
  } else if (code >= 0 && code < 0xA0) {
    c->set = UMQ_SET_ASCII;
  } else {
    return false;
  }
  return true;
}

bool Umq_ExtraSetToUCS(UmqKcvChar* c) {
  const int part = c->set - UMQ_SET_ISO8859;
  if (part < 1 || part > 15) return false;
  const int code = c->code;
  if (code < 0x20 || code > 0x7F) {
    // Still true: the set belongs to an ISO 8859 part, so the caller must not go on to read the
    // code as a JIS cell.
    c->set = UMQ_SET_INVALID;
    return true;
  }
  const int ucs = umq_table::kISO8859[part][code - 0x20];
  if (ucs == 0) {
    c->set = UMQ_SET_INVALID;
  } else {
    c->code = ucs;
  }
  return true;
}

UmqKcvChar* Umq_EUCtoJIS::convert(UmqKcvChar* c) {
  // 0xB0A1 becomes 0x3021. One-byte codes keep bit 7, because Umq_SingleByteToUCS recognises
  // half-width katakana by the range 0xA1 to 0xDF.
  if (c->set >= 0 && (c->code >> 8) != 0) c->code &= 0x7F7F;
  return c;
}

UmqKcvChar* Umq_JIStoUCS::convert(UmqKcvChar* c) {
  if (c->set < 0) return c;
  // Handled first and apart, since JIS X 0212 uses the same code range as JIS X 0208 and only the
  // set tells them apart.
  if (c->set == UMQ_SET_JIS0212) {
    int ucs;
    if (Umq_JIS0212toUCS(c->code, &ucs)) {
      c->code = ucs;
    } else {
      c->set = UMQ_SET_INVALID;
    }
    return c;
  }
  if (Umq_SingleByteToUCS(c) || Umq_ExtraSetToUCS(c)) return c;
  int ucs;
  if (Umq_JIS0208toUCS(c->code, &ucs)) {
    c->code = ucs;
    c->set = UMQ_SET_JIS0208;
    return c;
  }
  // The vendor rows are tried only after the standard table has missed, so they cannot replace an
  // assigned cell.
  if (m_mode == 1 && jisVendorToUCS(c)) return c;
  if (m_mode == 2 && jisVendor2ToUCS(c)) return c;
  c->set = UMQ_SET_INVALID;
  return c;
}

UmqKcvChar* Umq_SJISNtoUCS::convert(UmqKcvChar* c) {
  if (c->set < 0) return c;
  const int code = c->code;
  if (int ucs = necSpecial(code)) {
    c->code = ucs;
    c->set = UMQ_SET_NEC;
    if (isNECDuplicate(code)) c->vendorCode = code;
    return c;
  }
  if (int ucs = necSelectedIBM(code)) {
    c->code = ucs;
    c->set = UMQ_SET_NEC_IBM;
    if (code == 0xEEF9) c->vendorCode = code;
    return c;
  }
  if (int ucs = ibmExtension(code)) {
    c->code = ucs;
    c->set = UMQ_SET_IBM;
    // Remembered for the whole IBM range, while the two branches above do so only for the codes
    // that isNECDuplicate names and for 0xEEF9.
    c->vendorCode = code;
    return c;
  }
  if (Umq_SingleByteToUCS(c)) return c;
  const int jis = Umq_SJIStoJIS(code);
  if (jis >= 0) {
    int ucs;
    // The result needs no check: Umq_SJIStoJIS has accepted only an assigned cell.
    Umq_JIS0208toUCS(jis, &ucs);
    c->code = ucs;
    c->set = UMQ_SET_JIS0208;
    return c;
  }
  c->set = UMQ_SET_INVALID;
  return c;
}

UmqKcvChar* Umq_UCStoSJISN::convert(UmqKcvChar* c) {
  // Must come before the lookup, which knows one Shift_JIS code per code point and could not tell
  // duplicates apart. Only the low four bits of the mode count, so 0x11 restores as well.
  if ((m_mode & 0xF) == 1 && isRestorableVendorCode(c->vendorCode)) {
    c->code = c->vendorCode;
    c->set = c->code <= 0x87FC ? UMQ_SET_NEC : (c->code <= 0xEFFC ? UMQ_SET_NEC_IBM : UMQ_SET_IBM);
    return c;
  }
  if (c->set < 0) return c;
  if (Umq_UCStoSingleByte(c)) return c;
  if (const int sjis = ucsToSJIS(c->code)) {
    c->code = sjis;
    c->set = vendorSetOf(sjis);
    return c;
  }
  c->code = kSJISSubstitute;
  c->set = UMQ_SET_INVALID;
  return c;
}
