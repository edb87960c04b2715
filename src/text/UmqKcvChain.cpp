/*
 * Runs bytes through a decoder, a list of modules and an encoder, and keeps the results of the
 * last two steps for reuse. convert handles one byte; convertBlock decodes a piece of input at
 * once and then encodes it character by character. Both reach convertChar, which answers from
 * pages filled on demand or falls back to convertCharUncached. Changing the encoder or adding a
 * module drops those pages. Character nodes are recycled through one free list shared by all
 * chains.
 */
#include "text/UmqKcvChain.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "text/UmqConvModule.h"
#include "text/UmqKcvEncoder.h"

namespace {

constexpr int kMaxFreeNodes = 64;

// Freed nodes wait here for reuse. A decoder emits at most a handful of
// characters per byte, so a short list is all a chain ever needs; the rest
// goes back to the heap. The toolkit runs on one thread.
struct FreeNodes {
  ~FreeNodes() {
    while (head) {
      void* node = head;
      head = *static_cast<void**>(node);
      ::operator delete(node);
    }
    // A node freed after this (at exit) goes straight back to the heap.
    count = kMaxFreeNodes;
  }
  // The first bytes of a freed node hold the pointer to the next one, so the list needs no memory
  // of its own.
  void* head = nullptr;
  int count = 0;
};

FreeNodes& freeNodes() {
  static FreeNodes nodes;
  return nodes;
}

}  // namespace

// Being noexcept, a null result makes the new expression yield null without running the
// constructor, which create relies on. A reused node ignores size, so a larger class derived from
// UmqKcvChar must not use this operator.
void* UmqKcvChar::operator new(std::size_t size) noexcept {
  FreeNodes& nodes = freeNodes();
  if (nodes.head) {
    void* node = nodes.head;
    nodes.head = *static_cast<void**>(node);
    --nodes.count;
    return node;
  }
  return ::operator new(size, std::nothrow);
}

void UmqKcvChar::operator delete(void* node) noexcept {
  if (!node) return;
  FreeNodes& nodes = freeNodes();
  if (nodes.count >= kMaxFreeNodes) {
    ::operator delete(node);
    return;
  }
  *static_cast<void**>(node) = nodes.head;
  nodes.head = node;
  ++nodes.count;
}

UmqKcvChar* UmqKcvChar::create(int32_t code, int32_t set) {
  UmqKcvChar* node = new UmqKcvChar;
  if (node) {
    node->code = code;
    node->sourceCode = code;
    node->set = set;
  }
  return node;
}

void UmqKcvChar::freeList(UmqKcvChar* head) {
  while (head) {
    // Read before the delete, which writes its own link into the freed node or gives the memory
    // back.
    UmqKcvChar* next = head->next;
    delete head;
    head = next;
  }
}

void UmqKcvCharList::add(int32_t code, int32_t set) { append(UmqKcvChar::create(code, set)); }

void UmqKcvCharList::append(UmqKcvChar* node) {
  if (!node) return;
  // Takes one node, not a chain of them: whatever followed it is cut off, so callers save next
  // beforehand.
  node->next = nullptr;
  if (m_tail) {
    m_tail->next = node;
  } else {
    m_head = node;
  }
  m_tail = node;
}

// Hands the nodes to the caller and leaves the list empty and usable. The class has no destructor
// that frees nodes, so a list that is not released leaks them.
UmqKcvChar* UmqKcvCharList::release() {
  UmqKcvChar* head = m_head;
  m_head = m_tail = nullptr;
  return head;
}

UmqKcvChar* UmqKcvEmitted::toList() const {
  UmqKcvCharList list;
  for (int i = 0; i < count; ++i) list.add(code[i], set[i]);
  return list.release();
}

// Goes through decode, so a decoder whose decode is built on decodeInto must override this one, or
// the two call each other without end.
void UmqKcvDecoder::decodeInto(int byte, UmqKcvEmitted* out) {
  UmqKcvChar* list = decode(byte);
  for (const UmqKcvChar* c = list; c; c = c->next) out->add(c->code, c->set);
  UmqKcvChar::freeList(list);
}

void UmqKcvDecoder::decodeBlock(const unsigned char* in, size_t size, UmqKcvEmitted* out) {
  for (size_t i = 0; i < size; ++i) {
    // A fresh buffer for each byte, so the room of eight characters applies per byte and not to
    // the block.
    UmqKcvEmitted one;
    decodeInto(in[i], &one);
    for (int k = 0; k < one.count; ++k) out->add(one.code[k], one.set[k]);
  }
}

// Each module may multiply the characters of the one before it: limits of 2 and 3 give 6.
int UmqModuleNode::getFactor() const {
  int factor = 1;
  for (const UmqModuleNode* node = this; node; node = node->next) {
    factor *= node->module->getMaxChars();
  }
  return factor;
}

namespace {

// Names the module types whose result depends on the character alone. Classes derived from them
// pass too, so a subclass that keeps state between calls would get stale results from the cache.
bool isFamilyModule(UmqConvModule* module) {
  return dynamic_cast<Umq_EUCtoJIS*>(module) || dynamic_cast<Umq_JIStoUCS*>(module) ||
         dynamic_cast<Umq_SJISNtoUCS*>(module) || dynamic_cast<Umq_UCStoSJISN*>(module);
}

}  // namespace

UmqKcvChain::~UmqKcvChain() {
  delete m_decoder;
  while (m_modules) {
    UmqModuleNode* next = m_modules->next;
    delete m_modules->module;
    delete m_modules;
    m_modules = next;
  }
  delete m_encoder;
}

// The kept results begin after the decoder, so they stay valid here.
UmqKcvDecoder* UmqKcvChain::setDecoder(UmqKcvDecoder* decoder) {
  UmqKcvDecoder* previous = m_decoder;
  m_decoder = decoder;
  return previous;
}

UmqKcvEncoder* UmqKcvChain::setEncoder(UmqKcvEncoder* encoder) {
  UmqKcvEncoder* previous = m_encoder;
  m_encoder = encoder;
  // Kind 0 stays for a null encoder, an unknown type or another width, and turns the cache off.
  m_encoderKind = 0;
  if (dynamic_cast<UmqKcvEncoder_SJIS*>(encoder)) m_encoderKind = 1;
  if (auto* ucs = dynamic_cast<UmqKcvEncoder_UCS*>(encoder)) {
    if (ucs->getWidth() == 8) m_encoderKind = 1;
    if (ucs->getWidth() == 16 || ucs->getWidth() == 0) m_encoderKind = 2;
  }
  dropTailCache();
  return previous;
}

int UmqKcvChain::addModule(UmqConvModule* module) {
  if (!module) return -1;
  UmqModuleNode* node = new (std::nothrow) UmqModuleNode;
  // On failure the chain has not taken the module, so the caller still owns it.
  if (!node) return -2;
  node->module = module;
  if (!isFamilyModule(module)) m_modulesStateless = false;
  dropTailCache();
  // Walks to the last link, so modules run in the order they were added; an empty list needs no
  // special case.
  UmqModuleNode** end = &m_modules;
  while (*end) end = &(*end)->next;
  *end = node;
  return 0;
}

// Runs the whole list through one module before the next one starts. Takes over the node and
// returns a list that the caller must free.
UmqKcvChar* UmqKcvChain::applyModules(UmqKcvChar* character, const UmqModuleNode* node) {
  UmqKcvCharList result;
  result.append(character);
  for (; node; node = node->next) {
    UmqKcvCharList next;
    for (UmqKcvChar* c = result.release(); c;) {
      UmqKcvChar* following = c->next;
      c->next = nullptr;
      // Noted before the call, since convert may rewrite the node in place.
      const bool wasEnd = c->set == UMQ_SET_END;
      UmqKcvChar* converted = node->module->convert(c);
      bool hasEnd = false;
      for (UmqKcvChar* k = converted; k;) {
        UmqKcvChar* after = k->next;
        hasEnd = hasEnd || k->set == UMQ_SET_END;
        next.append(k);
        k = after;
      }
      // A module that swallows the end mark must not keep it from the encoder, which may have
      // state to flush.
      if (wasEnd && !hasEnd) next.add(-1, UMQ_SET_END);
      c = following;
    }
    result = next;
  }
  return result.release();
}

// The answer can change while the chain runs: with kind 2 it is false until the encoder has
// written its mark, so the characters up to then are not kept. The cast holds because setEncoder
// gives kind 2 to no other type.
bool UmqKcvChain::tailIsStateless() const {
  if (!m_modulesStateless) return false;
  if (m_encoderKind == 1) return true;
  return m_encoderKind == 2 && static_cast<UmqKcvEncoder_UCS*>(m_encoder)->isMarkWritten();
}

int UmqKcvChain::convertCharUncached(int32_t code, int32_t set, char* out, int* offset) {
  UmqKcvChar* c = UmqKcvChar::create(code, set);
  if (!c) return 0;
  UmqKcvChar* list = m_modules ? applyModules(c, m_modules) : c;
  int written = 0;
  for (const UmqKcvChar* k = list; k; k = k->next) written += m_encoder->encode(k, out, offset);
  UmqKcvChar::freeList(list);
  return written;
}

void UmqKcvChain::dropTailCache() {
  m_tailPages.reset();
}

int UmqKcvChain::convertChar(int32_t code, int32_t set, char* out, int* offset) {
  // Unsigned arithmetic turns both bounds into one test: set -3 gives 0 and set 9 gives 12, while
  // -4 wraps to a huge value. A negative code fails the next test in the same way.
  const uint32_t s = uint32_t(set - kTailSetLow);
  if (s >= uint32_t(kTailSets) || uint32_t(code) >= 0x10000u || !tailIsStateless()) {
    return convertCharUncached(code, set, out, offset);
  }
  if (!m_tailPages) {
    m_tailPages.reset(new (std::nothrow) std::unique_ptr<TailEntry[]>[kTailSets * 256]);
    if (!m_tailPages) return convertCharUncached(code, set, out, offset);
  }
  // Set 4 with code 0x3021: s is 7, the page 0x730 and the entry 0x21.
  std::unique_ptr<TailEntry[]>& page = m_tailPages[s << 8 | uint32_t(code) >> 8];
  if (!page) {
    page.reset(new (std::nothrow) TailEntry[256]);
    if (!page) return convertCharUncached(code, set, out, offset);
  }
  TailEntry& entry = page[code & 0xFF];
  if (entry.length < 0) {
    char bytes[64];
    int length = 0;
    convertCharUncached(code, set, bytes, &length);
    // Too long to keep: the bytes go out now, and the entry stays at -1, so the next such
    // character is converted again.
    if (length > int(sizeof entry.bytes)) {
      std::memcpy(out + *offset, bytes, size_t(length));
      *offset += length;
      return length;
    }
    std::memcpy(entry.bytes, bytes, size_t(length));
    // A length of 0 is kept as well, so a character that yields no bytes is not converted again.
    entry.length = int8_t(length);
  }
  std::memcpy(out + *offset, entry.bytes, size_t(entry.length));
  *offset += entry.length;
  return entry.length;
}

int UmqKcvChain::convert(int byte, char* out, int* offset) {
  if (!m_decoder || !m_encoder) return -1;
  UmqKcvEmitted chars;
  m_decoder->decodeInto(byte, &chars);
  int written = 0;
  for (int i = 0; i < chars.count; ++i) {
    // The end of text may flush an encoder's state: never from the cache.
    written += chars.set[i] == UMQ_SET_END
                   ? convertCharUncached(chars.code[i], chars.set[i], out, offset)
                   : convertChar(chars.code[i], chars.set[i], out, offset);
  }
  return written;
}

// Sends no end of text: after the last block the caller still has to call convert with -1 to flush
// the decoder. State carries over between pieces and calls, so a character may be split across
// them.
void UmqKcvChain::convertBlock(const unsigned char* in, size_t size, std::string* out) {
  const int max = getMaxOutput();
  if (!out || max <= 0) return;
  // Input in pieces: the decoder emits a piece's characters in one call,
  // then each goes through the modules and the encoder into a scratch
  // buffer that is appended to out. The scratch has eight bytes to spare, so
  // that a kept result is copied as one word.
  constexpr size_t kPiece = 1024;
  constexpr size_t kRoom = kPiece * UmqKcvEmitted::kCapacity;
  const size_t scratch = kPiece * size_t(max) + sizeof(TailEntry::bytes);
  // The buffers outlive the call and are replaced only when a changed part raises the output
  // limit.
  if (!m_blockChars || m_blockScratchSize < scratch) {
    m_blockChars.reset(new (std::nothrow) int32_t[2 * kRoom]);
    m_blockScratch.reset(new (std::nothrow) char[scratch]);
    m_blockScratchSize = m_blockScratch ? scratch : 0;
    if (!m_blockChars || !m_blockScratch) return;
  }
  for (size_t start = 0; start < size; start += kPiece) {
    const size_t n = std::min(kPiece, size - start);
    // One array serves both: codes in the first kRoom places, sets in the second.
    UmqKcvEmitted chars(m_blockChars.get(), m_blockChars.get() + kRoom, int(kRoom));
    m_decoder->decodeBlock(in + start, n, &chars);
    char* base = m_blockScratch.get();
    int offset = 0;
    for (int k = 0; k < chars.count; ++k) {
      const int32_t code = chars.code[k];
      const int32_t set = chars.set[k];
      // Only looks, without asking tailIsStateless: an entry has a length only if convertChar
      // found the tail stateless when filling it.
      const TailEntry* entry = tailEntry(code, set);
      if (entry && entry->length >= 0) {
        // Copies all eight bytes but counts only the valid ones; the next character overwrites the
        // rest.
        std::memcpy(base + offset, entry->bytes, sizeof entry->bytes);
        offset += entry->length;
      } else {
        convertChar(code, set, base, &offset);
      }
    }
    out->append(base, size_t(offset));
  }
}

// An upper limit per input byte: a decoder limit of 2, a factor of 1 and an encoder limit of 4
// give 8.
int UmqKcvChain::getMaxOutput() const {
  if (!m_decoder || !m_encoder) return 0;
  const int factor = m_modules ? m_modules->getFactor() : 1;
  return m_decoder->getMaxChars() * factor * m_encoder->getMaxBytes();
}
