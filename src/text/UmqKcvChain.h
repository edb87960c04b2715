// UmqKcvChain: one character-code conversion, fed a byte at a time.
//
// A chain is a decoder (bytes to characters tagged with a set id), any number
// of modules (each maps one character to one character, in place) and an
// encoder (characters to bytes). Each call of convert takes one input byte, or
// -1 for the end of text, and writes the bytes that this byte completes;
// getMaxOutput is the buffer a caller must provide per call. Decoders and
// encoders keep their state between calls, so a character split across two
// calls comes out with the second one. Only the end-of-text byte flushes what
// a decoder holds.
//
// Nothing is reported: bytes and codes that cannot be decoded or mapped become
// characters with a negative set, which no encoder writes. A chain without a
// decoder or an encoder refuses every byte (-1) and writes nothing.
#ifndef UMQKCVCHAIN_H
#define UMQKCVCHAIN_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Set ids carried by a character.
enum UmqKcvSet {
  UMQ_SET_NO_EQUIVALENT = -3,  // a vendor symbol without a Unicode equivalent
  UMQ_SET_INVALID = -2,        // code holds the offending byte(s) or code
  UMQ_SET_END = -1,            // end of text (code -1)
  UMQ_SET_NATIVE = 0,          // the decoder's own form (two-byte code or code point)
  UMQ_SET_ASCII = 1,
  UMQ_SET_JIS_ROMAN = 2,       // JIS X 0201 Roman
  UMQ_SET_JIS_KANA = 3,        // JIS X 0201 katakana (half-width)
  UMQ_SET_JIS0208 = 4,
  UMQ_SET_NEC = 5,             // NEC special characters (Shift_JIS row 0x87)
  UMQ_SET_NEC_IBM = 6,         // NEC-selected IBM extensions (0xED, 0xEE)
  UMQ_SET_IBM = 7,             // IBM extensions (0xFA to 0xFC)
  UMQ_SET_VENDOR2 = 8,         // the second vendor symbol set
  UMQ_SET_JIS0212 = 9,
  UMQ_SET_RESERVED = 99,
  UMQ_SET_ISO8859 = 885900,    // + part number 1..15: the upper half of that part
};

// One character on its way through a chain: a node of a singly linked list.
// Nodes come from a small free list, so a chain allocates nothing per
// character once it has run for a while.
struct UmqKcvChar {
  UmqKcvChar* next = nullptr;
  int32_t code = 0;
  int32_t sourceCode = 0;  // as the decoder produced it; modules leave it alone
  int32_t vendorCode = 0;  // a Shift_JIS vendor code to restore on the way back; 0 for none
  int32_t set = 0;

  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* node) noexcept;

  // A new node, or null when none can be had (the character is then dropped).
  static UmqKcvChar* create(int32_t code, int32_t set);
  static void freeList(UmqKcvChar* head);
};

// Appends characters to a list; a node that cannot be allocated is dropped.
class UmqKcvCharList {
public:
  void add(int32_t code, int32_t set);
  void append(UmqKcvChar* node);
  UmqKcvChar* release();
  UmqKcvChar* head() const { return m_head; }

private:
  UmqKcvChar* m_head = nullptr;
  UmqKcvChar* m_tail = nullptr;
};

// The characters decoder calls emit, without allocating: into its own
// room, enough for one byte (no decoder of the family emits more than four
// for one byte), or into arrays the caller provides. Characters beyond the
// room are dropped.
struct UmqKcvEmitted {
  static constexpr int kCapacity = 8;
  UmqKcvEmitted() : code(m_codes), set(m_sets), capacity(kCapacity) {}
  UmqKcvEmitted(int32_t* codes, int32_t* sets, int room) : code(codes), set(sets), capacity(room) {}
  UmqKcvEmitted(const UmqKcvEmitted&) = delete;
  UmqKcvEmitted& operator=(const UmqKcvEmitted&) = delete;

  void add(int32_t c, int32_t s) {
    if (count < capacity) {
      code[count] = c;
      set[count] = s;
      ++count;
    }
  }
  UmqKcvChar* toList() const;

  int count = 0;
  int32_t* code;
  int32_t* set;
  int capacity;

private:
  int32_t m_codes[kCapacity];
  int32_t m_sets[kCapacity];
};

class UmqKcvDecoder {
public:
  virtual int getMaxChars() { return 1; }
  // One byte 0..255, or -1 for the end of text; the caller owns the list.
  virtual UmqKcvChar* decode(int byte) = 0;
  // Virtual so that a chain can delete any decoder it was given.
  virtual ~UmqKcvDecoder() = default;
  // The same as decode, appending to out instead of building a list. The
  // family's decoders implement this and decode through it; the default
  // goes through decode.
  virtual void decodeInto(int byte, UmqKcvEmitted* out);
  // decodeInto for each of size bytes (0..255) in order.
  virtual void decodeBlock(const unsigned char* in, size_t size, UmqKcvEmitted* out);
};

class UmqKcvEncoder {
public:
  virtual int getMaxBytes() = 0;
  // Writes at out + *offset, advances *offset, returns the bytes written.
  virtual int encode(const UmqKcvChar* character, char* out, int* offset) = 0;
  virtual ~UmqKcvEncoder() = default;
};

class UmqConvModule {
public:
  virtual ~UmqConvModule() = default;
  virtual int getMaxChars() { return 1; }
  // Converts in place and returns the same node.
  virtual UmqKcvChar* convert(UmqKcvChar* character) = 0;
};

struct UmqModuleNode {
  UmqModuleNode* next = nullptr;
  UmqConvModule* module = nullptr;  // owned

  // The product of getMaxChars from this node to the end of the list.
  int getFactor() const;
};

class UmqKcvChain {
public:
  UmqKcvChain() = default;
  ~UmqKcvChain();
  UmqKcvChain(const UmqKcvChain&) = delete;
  UmqKcvChain& operator=(const UmqKcvChain&) = delete;

  // Install a part (owned from now on) and return the previous one, which
  // the caller then owns.
  UmqKcvDecoder* setDecoder(UmqKcvDecoder* decoder);
  UmqKcvEncoder* setEncoder(UmqKcvEncoder* encoder);
  // 0 on success, -1 for a null module, -2 when the list node cannot be had.
  int addModule(UmqConvModule* module);

  // One input byte (0..255, or -1 for the end of text): the bytes written at
  // out + *offset onwards, or -1 without a decoder or an encoder.
  int convert(int byte, char* out, int* offset);
  // The output buffer a caller must provide per input byte; 0 when a part is
  // missing.
  int getMaxOutput() const;
  // Every byte of in through convert, the output appended to out.
  void convertBlock(const unsigned char* in, size_t size, std::string* out);

  UmqKcvDecoder* getDecoder() const { return m_decoder; }
  UmqKcvEncoder* getEncoder() const { return m_encoder; }

private:
  struct TailEntry {
    char bytes[8];
    int8_t length = -1;  // -1: not computed yet
  };
  static constexpr int kTailSetLow = -3;  // sets -3 .. 9 with codes below 0x10000 are kept
  static constexpr int kTailSets = 13;

  TailEntry* tailEntry(int32_t code, int32_t set) const {
    const uint32_t s = uint32_t(set - kTailSetLow);
    if (s >= uint32_t(kTailSets) || uint32_t(code) >= 0x10000u || !m_tailPages) return nullptr;
    TailEntry* page = m_tailPages[s << 8 | uint32_t(code) >> 8].get();
    return page ? &page[code & 0xFF] : nullptr;
  }
  void dropTailCache();

  UmqKcvChar* applyModules(UmqKcvChar* character, const UmqModuleNode* node);
  // Modules and encoder for one decoded character, written at out.
  int convertChar(int32_t code, int32_t set, char* out, int* offset);
  int convertCharUncached(int32_t code, int32_t set, char* out, int* offset);
  bool tailIsStateless() const;

  UmqKcvDecoder* m_decoder = nullptr;
  UmqModuleNode* m_modules = nullptr;
  UmqKcvEncoder* m_encoder = nullptr;
  std::unique_ptr<int32_t[]> m_blockChars;  // codes, then sets, of one block of input
  std::unique_ptr<char[]> m_blockScratch;    // that block's output
  size_t m_blockScratchSize = 0;
  // What the modules and the encoder make of a decoded character depends on
  // that character alone for the family's own modules and for encoders
  // without state: such results are kept, by code and set, and dropped when
  // a module or the encoder changes.
  bool m_modulesStateless = true;
  int m_encoderKind = 0;  // 0 with state, 1 without, 2 without once its mark is written
  // By set and high byte of the code; pages made on demand.
  std::unique_ptr<std::unique_ptr<TailEntry[]>[]> m_tailPages;
};

#endif
