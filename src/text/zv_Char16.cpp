/*
 * Reads a character code from two file bytes, low byte first.
 */
#include "text/zv_Char16.h"

bool zv_Char16::readFile(std::FILE* file) {
  if (!file) return false;
  unsigned char bytes[2];
  if (std::fread(bytes, 1, 2, file) != 2) return false;
  setBuffer(bytes[0], bytes[1]);
  return true;
}
