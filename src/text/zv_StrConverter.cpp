/*
 * Converts byte strings between the Japanese codes and Unicode. A public call picks a chain
 * number, chain() builds that chain if its slot is empty, and the text runs through decoder,
 * modules and encoder into a string, or through appendConverted into a zv_UniStr. On top sits a
 * cache that hands out converted strings as plain pointers. Converter, default code and cache are
 * shared by the whole program and hold no lock, so calls from several threads must be put in order
 * outside.
 */
#include "text/zv_StrConverter.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text/UmqConvModule.h"
#include "text/UmqKcvDecoder.h"
#include "text/UmqKcvEncoder.h"
#include "text/zv_UniStr.h"

namespace {

// Used by the forms of zv_Utf8Str and zv_SjisStr without a code. Changing it leaves cached strings
// valid, since their key holds the code they were converted with.
int glDefaultCode = 0;

constexpr int kLittleEndian = 1;

// The UTF-16 decoder of code 0 reads little-endian until a byte-order mark
// says otherwise: code 0 means UTF-16LE everywhere in the toolkit.
UmqKcvDecoder* newUTF16Decoder() { return new UmqKcvDecoder_UCS(16, kLittleEndian); }

// Modules run in the order listed, so each must accept what the one before it gives. A nonzero
// result from addModule means the chain did not take the module, which is then deleted here; one
// that was taken must not be.
UmqKcvChain* newChain(UmqKcvDecoder* decoder, std::initializer_list<UmqConvModule*> modules,
                      UmqKcvEncoder* encoder) {
  UmqKcvChain* chain = new UmqKcvChain;
  chain->setDecoder(decoder);
  for (UmqConvModule* module : modules) {
    if (chain->addModule(module) != 0) delete module;
  }
  chain->setEncoder(encoder);
  return chain;
}

// Unicode is the middle step even on the way to Shift_JIS. toSJIS has to agree with the encoder:
// true goes with newEncoder(3), false with newEncoder(0) or newEncoder(1).
UmqKcvChain* jisChain(UmqKcvEncoder* encoder, bool toSJIS) {
  if (toSJIS) {
    return newChain(new UmqKcvDecoder_JIS, {new Umq_JIStoUCS(1), new Umq_UCStoSJISN(0)}, encoder);
  }
  return newChain(new UmqKcvDecoder_JIS, {new Umq_JIStoUCS(1)}, encoder);
}

// EUC is first brought to JIS and then follows the same path as a JIS chain.
UmqKcvChain* eucChain(UmqKcvEncoder* encoder, bool toSJIS) {
  if (toSJIS) {
    return newChain(new UmqKcvDecoder_EUC,
                    {new Umq_EUCtoJIS, new Umq_JIStoUCS(1), new Umq_UCStoSJISN(0)}, encoder);
  }
  return newChain(new UmqKcvDecoder_EUC, {new Umq_EUCtoJIS, new Umq_JIStoUCS(1)}, encoder);
}

UmqKcvChain* sjisChain(UmqKcvEncoder* encoder) {
  return newChain(new UmqKcvDecoder_SJIS, {new Umq_SJISNtoUCS}, encoder);
}

}  // namespace

zv_StrConverter::~zv_StrConverter() = default;

// Codes 2 and 4 have no encoder, so JIS and EUC are only ever read, not produced.
UmqKcvEncoder* zv_StrConverter::newEncoder(int code) {
  switch (code) {
    case 0: return new UmqKcvEncoder_UCS(16, kLittleEndian, true);
    case 1: return new UmqKcvEncoder_UCS(8, kLittleEndian, true);
    case 3: return new UmqKcvEncoder_SJIS;
    default: return nullptr;
  }
}

void zv_StrConverter::setDefaultCode(int code) { glDefaultCode = code; }
int zv_StrConverter::getDefaultCode() { return glDefaultCode; }

UmqKcvChain* zv_StrConverter::getChain(int n) const {
  return n >= 1 && n <= kChainCount ? m_chains[n - 1].get() : nullptr;
}

// After a failed allocation the old buffer and its size both stay, so the two still agree. The new
// buffer starts without the old contents.
void zv_StrConverter::reserveBuffer(UmqKcvChain* chain) {
  if (!chain) return;
  const int size = chain->getMaxOutput();
  if (size <= m_bufferSize) return;
  char* buffer = new (std::nothrow) char[size];
  if (!buffer) return;
  m_buffer.reset(buffer);
  m_bufferSize = size;
}

// Expects n from 1 to 12. Replacing a chain deletes the old one, so a half-read character in its
// decoder is lost and a pointer got earlier from getChain dangles.
void zv_StrConverter::install(int n, UmqKcvChain* chain) {
  m_chains[n - 1].reset(chain);
  reserveBuffer(chain);
}

// Slots 1 to 4 give UTF-8, 5 to 8 UTF-16 and 9 to 12 Shift_JIS. These numbers are repeated in
// chain() and in the callers of run and appendConverted, and must change together.
void zv_StrConverter::makeJIStoUTF8() { install(1, jisChain(newEncoder(1), false)); }
void zv_StrConverter::makeSJIStoUTF8() { install(2, sjisChain(newEncoder(1))); }
void zv_StrConverter::makeEUCtoUTF8() { install(3, eucChain(newEncoder(1), false)); }
void zv_StrConverter::makeUTF16toUTF8() { install(4, newChain(newUTF16Decoder(), {}, newEncoder(1))); }
void zv_StrConverter::makeJIStoUTF16() { install(5, jisChain(newEncoder(0), false)); }
void zv_StrConverter::makeSJIStoUTF16() { install(6, sjisChain(newEncoder(0))); }
void zv_StrConverter::makeEUCtoUTF16() { install(7, eucChain(newEncoder(0), false)); }
void zv_StrConverter::makeUTF8toUTF16() {
  install(8, newChain(new UmqKcvDecoder_UCS(8), {}, newEncoder(0)));
}
void zv_StrConverter::makeJIStoSJIS() { install(9, jisChain(newEncoder(3), true)); }
void zv_StrConverter::makeEUCtoSJIS() { install(10, eucChain(newEncoder(3), true)); }
void zv_StrConverter::makeUTF8toSJIS() {
  install(11, newChain(new UmqKcvDecoder_UCS(8), {new Umq_UCStoSJISN(0)}, newEncoder(3)));
}
void zv_StrConverter::makeUTF16toSJIS() {
  install(12, newChain(newUTF16Decoder(), {new Umq_UCStoSJISN(0)}, newEncoder(3)));
}

// n must be 1 to 12, because the slot is read before the switch looks at n.
UmqKcvChain* zv_StrConverter::chain(int n) {
  if (!m_chains[n - 1]) {
    switch (n) {
      case 1: makeJIStoUTF8(); break;
      case 2: makeSJIStoUTF8(); break;
      case 3: makeEUCtoUTF8(); break;
      case 4: makeUTF16toUTF8(); break;
      case 5: makeJIStoUTF16(); break;
      case 6: makeSJIStoUTF16(); break;
      case 7: makeEUCtoUTF16(); break;
      case 8: makeUTF8toUTF16(); break;
      case 9: makeJIStoSJIS(); break;
      case 10: makeEUCtoSJIS(); break;
      case 11: makeUTF8toSJIS(); break;
      case 12: makeUTF16toSJIS(); break;
      default: break;
    }
  }
  return m_chains[n - 1].get();
}

// in and out must be different strings, as out is emptied before in is read. The length is passed
// along, so zero bytes, common in UTF-16, do not end the text.
void zv_StrConverter::run(int n, const std::string& in, std::string* out) {
  if (!out) return;
  out->clear();
  UmqKcvChain* c = chain(n);
  if (!c) return;
  c->convertBlock(reinterpret_cast<const unsigned char*>(in.data()), in.size(), out);
}

void zv_StrConverter::JIStoUTF8(const std::string& in, std::string* out) { run(1, in, out); }
void zv_StrConverter::SJIStoUTF8(const std::string& in, std::string* out) { run(2, in, out); }
void zv_StrConverter::EUCtoUTF8(const std::string& in, std::string* out) { run(3, in, out); }
void zv_StrConverter::UTF16toUTF8(const std::string& in, std::string* out) { run(4, in, out); }
void zv_StrConverter::JIStoSJIS(const std::string& in, std::string* out) { run(9, in, out); }
void zv_StrConverter::EUCtoSJIS(const std::string& in, std::string* out) { run(10, in, out); }
void zv_StrConverter::UTF8toSJIS(const std::string& in, std::string* out) { run(11, in, out); }
void zv_StrConverter::UTF16toSJIS(const std::string& in, std::string* out) { run(12, in, out); }

void zv_StrConverter::toUTF8(const std::string& in, std::string* out, int code) {
  if (!out) return;
  switch (code) {
    case 0: UTF16toUTF8(in, out); break;
    case 1: *out = in; break;
    case 2: JIStoUTF8(in, out); break;
    case 3: SJIStoUTF8(in, out); break;
    case 4: EUCtoUTF8(in, out); break;
    default: break;
  }
}

void zv_StrConverter::toSJIS(const std::string& in, std::string* out, int code) {
  if (!out) return;
  switch (code) {
    case 0: UTF16toSJIS(in, out); break;
    case 1: UTF8toSJIS(in, out); break;
    case 2: JIStoSJIS(in, out); break;
    case 3: *out = in; break;
    case 4: EUCtoSJIS(in, out); break;
    default: break;
  }
}

// Adds to out without emptying it, unlike run. Each two bytes make one unit, low byte first: 0x42
// 0x30 becomes 0x3042. A character outside the first 65536 arrives as two surrogate units, and an
// odd last byte would be ignored.
void zv_StrConverter::appendConverted(UmqKcvChain* c, const std::string& in, zv_UniStr* out) {
  if (!c || !out) return;
  reserveBuffer(c);
  std::string bytes;
  c->convertBlock(reinterpret_cast<const unsigned char*>(in.data()), in.size(), &bytes);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) out->push(b[i] | b[i + 1] << 8);
}

void zv_StrConverter::convertJIS(const std::string& in, zv_UniStr* out) {
  appendConverted(chain(5), in, out);
}
void zv_StrConverter::convertSJIS(const std::string& in, zv_UniStr* out) {
  appendConverted(chain(6), in, out);
}
void zv_StrConverter::convertEUC(const std::string& in, zv_UniStr* out) {
  appendConverted(chain(7), in, out);
}
void zv_StrConverter::convertUTF8(const std::string& in, zv_UniStr* out) {
  appendConverted(chain(8), in, out);
}

zv_StrConverter& zv_GetStrConverter() {
  static zv_StrConverter converter;
  return converter;
}

// ---------------------------------------------------------------- the cache

namespace {

struct ConvertedStrings {
  ~ConvertedStrings() { release(); }
  void release() {
    strings.clear();
    index.clear();
  }
  std::unordered_map<std::string, size_t> index;
  // Handed out as const char*: a string stays where it is until released.
  std::vector<std::unique_ptr<char[]>> strings;
};

ConvertedStrings& convertedStrings() {
  static ConvertedStrings cache;
  return cache;
}

// The key is the target letter, the raw bytes of code and then the text. The first two have a
// fixed length, so different requests cannot share a key: 'u', code 3 and "ab" take 1 + 4 + 2 = 7
// bytes with a 4-byte int. An unknown code caches an empty string.
const char* cachedString(char target, const std::string& in, int code) {
  ConvertedStrings& cache = convertedStrings();
  std::string key;
  key.reserve(in.size() + 1 + sizeof code);
  key.push_back(target);
  key.append(reinterpret_cast<const char*>(&code), sizeof code);
  key.append(in);
  const auto found = cache.index.find(key);
  if (found != cache.index.end()) return cache.strings[found->second].get();
  std::string converted;
  if (target == 'u') {
    zv_GetStrConverter().toUTF8(in, &converted, code);
  } else {
    zv_GetStrConverter().toSJIS(in, &converted, code);
  }
  auto owned = std::make_unique<char[]>(converted.size() + 1);
  char* text = owned.get();
  std::memcpy(text, converted.c_str(), converted.size() + 1);
  // The string goes in first because the index stores its position, size - 1. Moving the
  // unique_ptr or growing the vector does not move the characters, so text stays valid.
  cache.strings.push_back(std::move(owned));
  cache.index.emplace(std::move(key), cache.strings.size() - 1);
  return text;
}

}  // namespace

const char* zv_Utf8Str(const std::string& in, int code) { return cachedString('u', in, code); }
const char* zv_Utf8Str(const std::string& in) { return cachedString('u', in, glDefaultCode); }
const char* zv_SjisStr(const std::string& in, int code) { return cachedString('s', in, code); }
const char* zv_SjisStr(const std::string& in) { return cachedString('s', in, glDefaultCode); }

// Every pointer handed out before this call becomes invalid; the next request converts again.
void zv_ReleaseConvertedStrings() { convertedStrings().release(); }
