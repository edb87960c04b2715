// Shared body of the converter fuzz targets: arbitrary bytes in one input
// code through chains to UTF-8, Shift_JIS and UTF-16 (and one more encoder a
// target may add). No call may write more than the chain's maximum output
// into a buffer of exactly that size, and the end of text must flush cleanly.
#ifndef ZV_FUZZ_KCV_FUZZ_H
#define ZV_FUZZ_KCV_FUZZ_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "UmqConvModule.h"
#include "UmqKcvChain.h"
#include "UmqKcvDecoder.h"
#include "UmqKcvEncoder.h"
#include "zv_StrConverter.h"
#include "zv_UniStr.h"

namespace zvfuzz {

enum class Target { UTF8, SJIS, UTF16, UTF7 };

// Builds a chain for the input code; the decoder comes from the target.
using DecoderFactory = UmqKcvDecoder* (*)();
using ModuleFactory = void (*)(UmqKcvChain&, bool toSJIS);

inline void runChain(UmqKcvChain& chain, const uint8_t* data, size_t size) {
  const int max = chain.getMaxOutput();
  if (max <= 0) std::abort();
  std::vector<char> buffer(static_cast<size_t>(max));
  auto one = [&](int byte) {
    int offset = 0;
    const int written = chain.convert(byte, buffer.data(), &offset);
    if (written < 0 || written > max || written != offset) std::abort();
  };
  for (size_t i = 0; i < size; ++i) one(data[i]);
  one(-1);
}

inline void runAll(const uint8_t* data, size_t size, DecoderFactory decoder, ModuleFactory toUCS,
                   bool withUTF7) {
  const Target targets[] = {Target::UTF8, Target::SJIS, Target::UTF16, Target::UTF7};
  for (Target target : targets) {
    if (target == Target::UTF7 && !withUTF7) continue;
    UmqKcvChain chain;
    chain.setDecoder(decoder());
    const bool toSJIS = target == Target::SJIS;
    toUCS(chain, toSJIS);
    if (toSJIS) chain.addModule(new Umq_UCStoSJISN(0));
    switch (target) {
      case Target::UTF8: chain.setEncoder(new UmqKcvEncoder_UCS(8)); break;
      case Target::SJIS: chain.setEncoder(new UmqKcvEncoder_SJIS); break;
      case Target::UTF16: chain.setEncoder(new UmqKcvEncoder_UCS(16, 1)); break;
      case Target::UTF7: chain.setEncoder(new UmqKcvEncoder_UCS(7)); break;
    }
    runChain(chain, data, size);
  }
}

// The global converter's own chains and the string class on the same bytes
// (the chains keep their state from one input to the next).
inline void runUniStr(const uint8_t* data, size_t size, int code) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  std::string out;
  zv_GetStrConverter().toUTF8(in, &out, code);
  if (out.size() > 8 * size) std::abort();
  zv_GetStrConverter().toSJIS(in, &out, code);
  if (out.size() > 2 * size && code != 3) std::abort();
  zv_UniStr s;
  s.convert(in, code);
  zv_UniStr line;
  int lines = 0;
  while (s.getLine(&line)) {
    if (++lines > s.getLength() + 1) std::abort();
  }
}

}  // namespace zvfuzz

#endif
