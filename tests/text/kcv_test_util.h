// Helpers of the converter tests: bytes written as hex, chains and decoders
// run over a whole string.
#ifndef ZV_TESTS_KCV_TEST_UTIL_H
#define ZV_TESTS_KCV_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "text/UmqKcvChain.h"

namespace zvtest {

// "82 A0" -> the two bytes; spaces are optional.
inline std::string hex(const std::string& text) {
  std::string bytes;
  int high = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else continue;
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<char>(high << 4 | v));
      high = -1;
    }
  }
  return bytes;
}

// The bytes as "82 A0", for readable failures.
inline std::string toHex(const std::string& bytes) {
  std::string text;
  for (unsigned char b : bytes) {
    char part[4];
    std::snprintf(part, sizeof part, "%02X ", b);
    text += part;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

// Every byte through the chain, then the end of text when asked; checks
// that no call writes more than the chain's maximum output.
inline std::string feed(UmqKcvChain& chain, const std::string& in, bool endOfText = false) {
  std::string out;
  std::vector<char> buffer(static_cast<size_t>(chain.getMaxOutput()) + 1);
  auto one = [&](int byte) {
    int offset = 0;
    const int written = chain.convert(byte, buffer.data(), &offset);
    EXPECT_EQ(written, offset);
    EXPECT_LE(written, chain.getMaxOutput());
    if (written > 0) out.append(buffer.data(), static_cast<size_t>(written));
  };
  for (unsigned char b : in) one(b);
  if (endOfText) one(-1);
  return out;
}

using CharList = std::vector<std::pair<int, int>>;  // (code, set)

// Every byte through the decoder (and the modules, in order).
template <typename Decoder>
CharList decodeAll(Decoder& decoder, const std::string& in, bool endOfText,
                   std::initializer_list<UmqConvModule*> modules = {}) {
  CharList chars;
  auto take = [&](UmqKcvChar* list) {
    for (UmqKcvChar* c = list; c; c = c->next) {
      for (UmqConvModule* m : modules) m->convert(c);
      chars.emplace_back(c->code, c->set);
    }
    UmqKcvChar::freeList(list);
  };
  for (unsigned char b : in) take(decoder.decode(b));
  if (endOfText) take(decoder.decode(-1));
  return chars;
}

}  // namespace zvtest

#endif
