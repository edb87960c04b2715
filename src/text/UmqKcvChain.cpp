#include "UmqKcvChain.h"

#include <new>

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
  void* head = nullptr;
  int count = 0;
};

FreeNodes& freeNodes() {
  static FreeNodes nodes;
  return nodes;
}

}  // namespace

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
    UmqKcvChar* next = head->next;
    delete head;
    head = next;
  }
}

void UmqKcvCharList::add(int32_t code, int32_t set) { append(UmqKcvChar::create(code, set)); }

void UmqKcvCharList::append(UmqKcvChar* node) {
  if (!node) return;
  node->next = nullptr;
  if (m_tail) {
    m_tail->next = node;
  } else {
    m_head = node;
  }
  m_tail = node;
}

UmqKcvChar* UmqKcvCharList::release() {
  UmqKcvChar* head = m_head;
  m_head = m_tail = nullptr;
  return head;
}

int UmqModuleNode::getFactor() const {
  int factor = 1;
  for (const UmqModuleNode* node = this; node; node = node->next) {
    factor *= node->module->getMaxChars();
  }
  return factor;
}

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

UmqKcvDecoder* UmqKcvChain::setDecoder(UmqKcvDecoder* decoder) {
  UmqKcvDecoder* previous = m_decoder;
  m_decoder = decoder;
  return previous;
}

UmqKcvEncoder* UmqKcvChain::setEncoder(UmqKcvEncoder* encoder) {
  UmqKcvEncoder* previous = m_encoder;
  m_encoder = encoder;
  return previous;
}

int UmqKcvChain::addModule(UmqConvModule* module) {
  if (!module) return -1;
  UmqModuleNode* node = new (std::nothrow) UmqModuleNode;
  if (!node) return -2;
  node->module = module;
  UmqModuleNode** end = &m_modules;
  while (*end) end = &(*end)->next;
  *end = node;
  return 0;
}

UmqKcvChar* UmqKcvChain::applyModules(UmqKcvChar* character, const UmqModuleNode* node) {
  UmqKcvCharList result;
  result.append(character);
  for (; node; node = node->next) {
    UmqKcvCharList next;
    for (UmqKcvChar* c = result.release(); c;) {
      UmqKcvChar* following = c->next;
      c->next = nullptr;
      const bool wasEnd = c->set == UMQ_SET_END;
      UmqKcvChar* converted = node->module->convert(c);
      bool hasEnd = false;
      for (UmqKcvChar* k = converted; k;) {
        UmqKcvChar* after = k->next;
        hasEnd = hasEnd || k->set == UMQ_SET_END;
        next.append(k);
        k = after;
      }
      if (wasEnd && !hasEnd) next.add(-1, UMQ_SET_END);
      c = following;
    }
    result = next;
  }
  return result.release();
}

int UmqKcvChain::convert(int byte, char* out, int* offset) {
  if (!m_decoder || !m_encoder) return -1;
  UmqKcvChar* list = m_decoder->decode(byte);
  if (!list) return 0;
  if (m_modules) {
    UmqKcvCharList converted;
    for (UmqKcvChar* c = list; c;) {
      UmqKcvChar* following = c->next;
      c->next = nullptr;
      for (UmqKcvChar* k = applyModules(c, m_modules); k;) {
        UmqKcvChar* after = k->next;
        converted.append(k);
        k = after;
      }
      c = following;
    }
    list = converted.release();
  }
  int written = 0;
  for (const UmqKcvChar* c = list; c; c = c->next) written += m_encoder->encode(c, out, offset);
  UmqKcvChar::freeList(list);
  return written;
}

int UmqKcvChain::getMaxOutput() const {
  if (!m_decoder || !m_encoder) return 0;
  const int factor = m_modules ? m_modules->getFactor() : 1;
  return m_decoder->getMaxChars() * factor * m_encoder->getMaxBytes();
}
