// zv_StrConverter: the global string converter, its twelve conversion chains
// and the cache of converted strings.
//
// Chain n is built the first time it is needed and kept until exit together
// with its decoder state: a string that ends inside a character (a lead byte,
// an unfinished escape sequence) continues with the next string fed to the
// same chain. Character codes are numbered as for zv_UniStr (0 UTF-16LE,
// 1 UTF-8, 2 JIS, 3 Shift_JIS, 4 EUC-JP); a code outside 0 to 4 leaves the
// output unchanged. Characters a chain cannot convert are dropped; nothing
// is reported.
//
// zv_Utf8Str and zv_SjisStr return NUL-terminated strings that stay valid
// until exit: the same (target, code, text) gives the same pointer,
// converted once.
#ifndef ZV_STRCONVERTER_H
#define ZV_STRCONVERTER_H

#include <memory>
#include <string>

#include "text/UmqKcvChain.h"

class zv_UniStr;

class zv_StrConverter {
public:
  static constexpr int kChainCount = 12;

  zv_StrConverter() = default;
  virtual ~zv_StrConverter();
  zv_StrConverter(const zv_StrConverter&) = delete;
  zv_StrConverter& operator=(const zv_StrConverter&) = delete;

  // Each builder replaces its slot's chain (1..12 in this order) with a new
  // one and grows the output buffer to fit it.
  void makeJIStoUTF8();
  void makeSJIStoUTF8();
  void makeEUCtoUTF8();
  void makeUTF16toUTF8();
  void makeJIStoUTF16();
  void makeSJIStoUTF16();
  void makeEUCtoUTF16();
  void makeUTF8toUTF16();
  void makeJIStoSJIS();
  void makeEUCtoSJIS();
  void makeUTF8toSJIS();
  void makeUTF16toSJIS();

  // out is emptied, then receives every byte of in run through the chain.
  void JIStoUTF8(const std::string& in, std::string* out);
  void SJIStoUTF8(const std::string& in, std::string* out);
  void EUCtoUTF8(const std::string& in, std::string* out);
  void UTF16toUTF8(const std::string& in, std::string* out);
  void JIStoSJIS(const std::string& in, std::string* out);
  void EUCtoSJIS(const std::string& in, std::string* out);
  void UTF8toSJIS(const std::string& in, std::string* out);
  void UTF16toSJIS(const std::string& in, std::string* out);

  // By code; nothing for a null out or a code outside 0 to 4. The code the
  // target already is copies in.
  void toUTF8(const std::string& in, std::string* out, int code);
  void toSJIS(const std::string& in, std::string* out, int code);

  // Runs in through a UTF-16 producing chain and appends the little-endian
  // units to out.
  void appendConverted(UmqKcvChain* chain, const std::string& in, zv_UniStr* out);
  void convertJIS(const std::string& in, zv_UniStr* out);
  void convertSJIS(const std::string& in, zv_UniStr* out);
  void convertEUC(const std::string& in, zv_UniStr* out);
  void convertUTF8(const std::string& in, zv_UniStr* out);

  // The output buffer only grows and always fits one byte's output of every
  // chain built so far. The byte strings themselves go through whole blocks
  // (UmqKcvChain::convertBlock), which bring their own room.
  void reserveBuffer(UmqKcvChain* chain);
  int getBufferSize() const { return m_bufferSize; }
  // Chain n (1..12), or null when it has not been built.
  UmqKcvChain* getChain(int n) const;

  // A new encoder for code 0 (UTF-16LE), 1 (UTF-8) or 3 (Shift_JIS); null
  // for any other code.
  static UmqKcvEncoder* newEncoder(int code);
  static void setDefaultCode(int code);
  static int getDefaultCode();

private:
  UmqKcvChain* chain(int n);
  void install(int n, UmqKcvChain* chain);
  void run(int n, const std::string& in, std::string* out);

  std::unique_ptr<UmqKcvChain> m_chains[kChainCount];
  std::unique_ptr<char[]> m_buffer;
  int m_bufferSize = 0;
};

// The one converter of the program, built on first use.
zv_StrConverter& zv_GetStrConverter();

const char* zv_Utf8Str(const std::string& in, int code);
const char* zv_Utf8Str(const std::string& in);
const char* zv_SjisStr(const std::string& in, int code);
const char* zv_SjisStr(const std::string& in);
// Deletes every cached string; done at exit.
void zv_ReleaseConvertedStrings();

#endif
