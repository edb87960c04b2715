// zv_UniStr: a string of Unicode code units with a read position for taking
// it apart line by line.
//
// Units are int32. Text read as UTF-16 holds UTF-16 code units (a character
// beyond the Basic Multilingual Plane stays two surrogate units); text
// converted from another code holds the converter's UTF-16 output unit by
// unit. Character codes: 0 UTF-16 little-endian, 1 UTF-8, 2 JIS
// (ISO-2022-JP), 3 Shift_JIS, 4 EUC-JP; any other code changes nothing.
//
// convert with code 0 replaces the contents, codes 1 to 4 append. Reading
// stops quietly at the first read failure or end of file; readFile reports
// only a file that cannot be opened, and then keeps the string as it was.
#ifndef ZV_UNISTR_H
#define ZV_UNISTR_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/zv_BaseObject.h"
#include "text/zv_Char16.h"

class zv_UniStr : public zv_BaseObject {
public:
  static constexpr int kMaxPrintf = 65535;  // characters printf keeps
  static constexpr int kMaxLineBytes = 510;  // bytes readLine takes per call (codes 1-4)

  zv_UniStr() : zv_BaseObject(ZV_OBJ_UNISTR) {}
  zv_UniStr(const zv_UniStr& other)
      : zv_BaseObject(ZV_OBJ_UNISTR), m_units(other.m_units), m_readPos(other.m_readPos) {}
  zv_UniStr& operator=(const zv_UniStr& other);
  virtual ~zv_UniStr() = default;

  // Copies the units and rewinds; a null source changes nothing.
  void copyStr(const zv_UniStr* source);

  int getLength() const { return static_cast<int>(m_units.size()); }
  // Unit i, or -1 when i is outside the string.
  int getCode(int i) const;
  // Unit i without a test.
  int codeAt(int i) const { return m_units[static_cast<size_t>(i)]; }
  const std::vector<int32_t>& getUnits() const { return m_units; }

  void push(int code) { m_units.push_back(code); }
  void push(const zv_Char16* character);  // null is ignored
  void popBack();
  void clear();
  void rewind() { m_readPos = 0; }
  int getReadPos() const { return m_readPos; }

  // Index of the first unit equal to code at or after start; -1 when start
  // is outside the string or none is found.
  int find(int start, int code) const;
  int find(int start, unsigned char lo, unsigned char hi) const;

  // The units from the read position up to the next line feed (not
  // included) replace out's contents, and the read position moves past that
  // line feed (or to the end). False at the end or for a null out.
  bool getLine(zv_UniStr* out);

  void convert(const std::string& text, int code);
  // Formats (cut at kMaxPrintf characters), then convert (result, code).
  void printf(int code, const char* format, ...) __attribute__((format(printf, 3, 4)));

  // One line appended: code 0 through readLineUTF16, other codes at most
  // kMaxLineBytes bytes (through the line feed when it fits) converted.
  // False for a null file, at end of file or when nothing could be read.
  bool readLine(std::FILE* file, int code);
  // Appends UTF-16LE units up to and including the next line feed; drops
  // byte-order marks and a carriage return before the line feed.
  bool readLineUTF16(std::FILE* file);
  // Replaces the contents with the whole file; reports ("zv_UniStr",
  // "readFile", 1) and returns false when it cannot be opened (a folder
  // cannot).
  bool readFile(const std::string& name, int code);

  // One plain report line "label[i] = unit" per unit ("str" for no label).
  void dump(const std::string& label) const;

private:
  std::vector<int32_t> m_units;
  int32_t m_readPos = 0;
};

#endif
