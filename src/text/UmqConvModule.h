// The modules of the converter family, which map one character to another in
// place (EUC to JIS, JIS to Unicode, Shift_JIS to Unicode, Unicode to
// Shift_JIS), and the code functions they share. Characters with a negative
// set pass every module unchanged; a character a module cannot map gets set
// -2 (or -3 for a known vendor symbol without a Unicode equivalent).
#ifndef UMQCONVMODULE_H
#define UMQCONVMODULE_H

#include "text/UmqKcvChain.h"

// Clears bit 7 of both bytes of a two-byte code: EUC-JP to JIS.
class Umq_EUCtoJIS : public UmqConvModule {
public:
  UmqKcvChar* convert(UmqKcvChar* character) override;
};

// JIS codes (sets 0 to 4, 9 and the ISO 8859 halves) to Unicode. Mode 1 adds
// the cp932 vendor rows (JIS row 0x2D and rows 0x79 to 0x7C), mode 2 the
// second vendor symbol set, any other mode neither.
class Umq_JIStoUCS : public UmqConvModule {
public:
  explicit Umq_JIStoUCS(int mode = 1) : m_mode(mode) {}
  UmqKcvChar* convert(UmqKcvChar* character) override;

private:
  int m_mode;
};

// Shift_JIS codes to Unicode, vendor rows included; the vendor code is
// remembered where the way back must restore it.
class Umq_SJISNtoUCS : public UmqConvModule {
public:
  UmqKcvChar* convert(UmqKcvChar* character) override;
};

// Unicode to Shift_JIS codes; unmappable characters become 0x8145 with set
// -2. When the mode's low four bits are 1, remembered vendor codes come back.
class Umq_UCStoSJISN : public UmqConvModule {
public:
  explicit Umq_UCStoSJISN(int mode = 0) : m_mode(mode) {}
  UmqKcvChar* convert(UmqKcvChar* character) override;

private:
  int m_mode;
};

// Base64 of UTF-7: 'A'-'Z', 'a'-'z', '0'-'9', '+', '/' <-> 0..63, else -1.
int Umq_Base64Value(int character);
int Umq_Base64Char(int value);

// The assigned JIS X 0208 cells, and their Shift_JIS codes.
bool Umq_IsJIS0208(int jis);
bool Umq_IsSJIS(int sjis);
// The standard arithmetic for rows and cells 0x21-0x7E; -1 outside.
int Umq_JIStoSJISCode(int jis);
// The arithmetic for accepted codes only; -1 otherwise.
int Umq_JIStoSJIS(int jis);
int Umq_SJIStoJIS(int sjis);

// Table lookups; a miss gives the substitute (U+30FB, or JIS 0x2126) and false.
bool Umq_JIS0208toUCS(int jis, int* ucs);
bool Umq_UCStoJIS0208(int ucs, int* jis);
bool Umq_JIS0212toUCS(int jis, int* ucs);

// Single-byte sets 0 to 3 to Unicode and back; false when the character is
// not theirs (codes of 256 and above, code points from U+00A0 without a
// single-byte form).
bool Umq_SingleByteToUCS(UmqKcvChar* character);
bool Umq_UCStoSingleByte(UmqKcvChar* character);
// The ISO 8859 halves (sets 885901 to 885915); false when not one of them.
bool Umq_ExtraSetToUCS(UmqKcvChar* character);

#endif
