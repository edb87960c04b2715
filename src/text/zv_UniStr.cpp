/*
 * Turns encoded bytes into int32 units and hands them out again line by line. readFile loops over
 * readLine, which passes each piece to convert or, for code 0, goes to readLineUTF16; both append,
 * so a caller wanting only the new line clears first. getLine then walks the units with the read
 * position, which appending and popBack leave alone while clear and copyStr set it to 0.
 */
#include "text/zv_UniStr.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

#include "base/zv_ErrorQueue.h"
#include "text/zv_StrConverter.h"
#include "platform/zv_PlatformPath.h"

zv_UniStr& zv_UniStr::operator=(const zv_UniStr& other) {
  m_units = other.m_units;
  m_readPos = other.m_readPos;
  return *this;
}

void zv_UniStr::copyStr(const zv_UniStr* source) {
  if (!source) return;
  // Copying a string onto itself only rewinds it.
  if (source != this) m_units = source->m_units;
  m_readPos = 0;
}

int zv_UniStr::getCode(int i) const {
  if (i < 0 || i >= getLength()) return -1;
  return m_units[static_cast<size_t>(i)];
}

void zv_UniStr::push(const zv_Char16* character) {
  if (character) m_units.push_back(character->getCode());
}

void zv_UniStr::popBack() {
  if (!m_units.empty()) m_units.pop_back();
}

void zv_UniStr::clear() {
  m_units.clear();
  m_readPos = 0;
}

int zv_UniStr::find(int start, int code) const {
  if (start < 0 || start >= getLength()) return -1;
  for (int i = start; i < getLength(); ++i) {
    if (m_units[static_cast<size_t>(i)] == code) return i;
  }
  return -1;
}

int zv_UniStr::find(int start, unsigned char lo, unsigned char hi) const {
  zv_Char16 character;
  character.setBuffer(lo, hi);
  return find(start, character.getCode());
}

bool zv_UniStr::getLine(zv_UniStr* out) {
  // The test is >= because popBack can leave the read position beyond the end.
  if (!out || m_readPos >= getLength()) return false;
  const auto begin = m_units.begin() + m_readPos;
  auto end = begin;
  while (end != m_units.end() && *end != '\n') ++end;
  // begin and end point into m_units, so the line is copied out before clear invalidates them. The
  // string then holds just that line, rewound, and the units after it are dropped.
  if (out == this) {
    std::vector<int32_t> line(begin, end);
    clear();
    m_units.swap(line);
    return true;
  }
  out->clear();
  out->m_units.assign(begin, end);
  // Steps over the line feed if there is one: "ab\ncd" gives "ab" and position 3, then "cd" and
  // position 5, then false. A final line feed therefore yields no extra empty line.
  m_readPos = static_cast<int32_t>(end - m_units.begin()) + (end != m_units.end() ? 1 : 0);
  return true;
}

void zv_UniStr::convert(const std::string& text, int code) {
  switch (code) {
    case 0: {
      clear();
      m_units.reserve((text.size() + 1) / 2);
      const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
      size_t i = 0;
      // Low byte first: bytes 0x42 0x30 become unit 0x3042. An odd last byte becomes a unit by
      // itself.
      for (; i + 1 < text.size(); i += 2) m_units.push_back(bytes[i] | bytes[i + 1] << 8);
      if (i < text.size()) m_units.push_back(bytes[i]);
      break;
    }
    case 1: zv_GetStrConverter().convertUTF8(text, this); break;
    case 2: zv_GetStrConverter().convertJIS(text, this); break;
    case 3: zv_GetStrConverter().convertSJIS(text, this); break;
    case 4: zv_GetStrConverter().convertEUC(text, this); break;
    default: break;
  }
}

void zv_UniStr::printf(int code, const char* format, ...) {
  std::vector<char> buffer(kMaxPrintf + 1);
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  if (length < 0) return;
  // vsnprintf returns the full length even when it cuts the text, so 70000 is reduced to the 65535
  // characters the buffer really holds.
  convert(std::string(buffer.data(), std::min<size_t>(size_t(length), kMaxPrintf)), code);
}

bool zv_UniStr::readLine(std::FILE* file, int code) {
  if (!file || std::feof(file)) return false;
  if (code == 0) return readLineUTF16(file);
  // As a line read with a 511-byte buffer would take it, but NUL bytes are
  // kept as data instead of ending the line early.
  std::string line;
  // A longer line is left partly unread, and the next call continues where this one stopped.
  while (static_cast<int>(line.size()) < kMaxLineBytes) {
    const int c = std::getc(file);
    if (c == EOF) break;
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  if (line.empty()) return false;
  convert(line, code);
  return true;
}

bool zv_UniStr::readLineUTF16(std::FILE* file) {
  if (!file) return false;
  unsigned char bytes[2];
  if (std::fread(bytes, 1, 2, file) != 2) return false;
  for (;;) {
    const int unit = bytes[0] | bytes[1] << 8;
    if (unit == '\n') break;
    if (unit != 0xFEFF) m_units.push_back(unit);
    // At end of file the units already appended stay, with no line feed added, and the call still
    // counts as a line read.
    if (std::fread(bytes, 1, 2, file) != 2) return true;
  }
  if (!m_units.empty() && m_units.back() == '\r') m_units.pop_back();
  m_units.push_back('\n');
  return true;
}

bool zv_UniStr::readFile(const std::string& name, int code) {
  std::FILE* file = zv_PlatformOpenRead(name.c_str(), "rb");
  if (!file) {
    zv_ReportError("zv_UniStr", "readFile", 1);
    return false;
  }
  // Cleared only after the open succeeds, so a failed open keeps the old contents.
  clear();
  while (readLine(file, code)) {
  }
  std::fclose(file);
  return true;
}

void zv_UniStr::dump(const std::string& label) const {
  const char* name = label.empty() ? "str" : label.c_str();
  for (int i = 0; i < getLength(); ++i) zv_ReportPrintf("%s[%d] = %d\n", name, i, codeAt(i));
}
