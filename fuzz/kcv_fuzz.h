// Shared body of the converter fuzz targets: arbitrary bytes in one input
// code through chains to UTF-8, Shift_JIS and UTF-16 (and UTF-7 where a
// target asks). No call may write more than the chain's maximum output into
// a buffer of exactly that size, the end of text must flush cleanly, and a
// whole block must come out as the same bytes fed one at a time through a
// chain that keeps no results and builds character lists.
#ifndef ZV_FUZZ_KCV_FUZZ_H
#define ZV_FUZZ_KCV_FUZZ_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/UmqConvModule.h"
#include "text/UmqKcvChain.h"
#include "text/UmqKcvDecoder.h"
#include "text/UmqKcvEncoder.h"
#include "text/zv_StrConverter.h"
#include "text/zv_UniStr.h"
#include "../tests/text/kcv_reference_chain.h"

namespace zvfuzz {

enum class Target { UTF8, SJIS, UTF16, UTF7 };

// Builds a chain for the input code; the decoder comes from the target.
using DecoderFactory = UmqKcvDecoder* (*)();
using ModuleFactory = void (*)(UmqKcvChain&, bool toSJIS);

// One call; its output appended to out.
inline void convertOne(UmqKcvChain& chain, int byte, std::string* out) {
  const int max = chain.getMaxOutput();
  if (max <= 0) std::abort();
  std::vector<char> buffer(static_cast<size_t>(max));
  int offset = 0;
  const int written = chain.convert(byte, buffer.data(), &offset);
  if (written < 0 || written > max || written != offset) std::abort();
  out->append(buffer.data(), static_cast<size_t>(written));
}

inline void runAll(const uint8_t* data, size_t size, DecoderFactory decoder, ModuleFactory toUCS,
                   bool withUTF7) {
  const Target targets[] = {Target::UTF8, Target::SJIS, Target::UTF16, Target::UTF7};
  for (Target target : targets) {
    if (target == Target::UTF7 && !withUTF7) continue;
    UmqKcvChain fast, reference;
    for (UmqKcvChain* chain : {&fast, &reference}) {
      const bool plain = chain == &reference;
      chain->setDecoder(plain ? new zvtest::ListDecoder(decoder()) : decoder());
      const bool toSJIS = target == Target::SJIS;
      toUCS(*chain, toSJIS);
      if (toSJIS) chain->addModule(new Umq_UCStoSJISN(0));
      if (plain) chain->addModule(new zvtest::PassModule);
      switch (target) {
        case Target::UTF8: chain->setEncoder(new UmqKcvEncoder_UCS(8)); break;
        case Target::SJIS: chain->setEncoder(new UmqKcvEncoder_SJIS); break;
        case Target::UTF16: chain->setEncoder(new UmqKcvEncoder_UCS(16, 1)); break;
        case Target::UTF7: chain->setEncoder(new UmqKcvEncoder_UCS(7)); break;
      }
    }
    std::string got, want;
    fast.convertBlock(data, size, &got);
    convertOne(fast, -1, &got);
    for (size_t i = 0; i < size; ++i) convertOne(reference, data[i], &want);
    convertOne(reference, -1, &want);
    if (got != want) std::abort();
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
