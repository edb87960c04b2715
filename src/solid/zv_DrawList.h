// zv_DrawList: one draw list of a solid, a doubly linked list of element
// pointers for the drawers to walk front to back or back to front. Its links
// are indices into a table of nodes rather than heap nodes of their own, so
// a list of a million elements is one block of 16 bytes per element, and
// putting an element at the end or taking it out costs the same however long
// the list is: the edits of a large solid add and remove elements one by
// one.
//
// The table is by id: a store's element only ever carries the id of its own
// slot (or -1 once erased), so an element listed under its own id has node
// id - 1, found without a search. An element listed under no id of its own
// (another element of the same id is listed, or its id is -1) takes a spare
// node, found by address; one whose id was taken away while listed is found
// by a walk of the list. The list never reads the elements it holds, only
// those handed to it.
#ifndef ZV_DRAWLIST_H
#define ZV_DRAWLIST_H

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "platform/zv_PlatformMemory.h"

template <typename T>
class zv_DrawList {
  struct Node {
    T* element;  // null: the node is not in the list
    std::uint32_t prev;
    std::uint32_t next;
  };
  static constexpr std::uint32_t kNone = 0xffffffffu;
  static constexpr std::uint32_t kSpare = 0x80000000u;  // marks an index of a spare node

public:
  class const_iterator {
  public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T* const&;

    const_iterator() = default;
    reference operator*() const { return m_list->node(m_at).element; }
    pointer operator->() const { return &m_list->node(m_at).element; }
    const_iterator& operator++() {
      m_at = m_list->node(m_at).next;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    // The end steps back to the last element.
    const_iterator& operator--() {
      m_at = m_at == kNone ? m_list->m_tail : m_list->node(m_at).prev;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator old = *this;
      --*this;
      return old;
    }
    bool operator==(const const_iterator& other) const { return m_at == other.m_at; }
    bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

  private:
    friend class zv_DrawList;
    const_iterator(const zv_DrawList* list, std::uint32_t at) : m_list(list), m_at(at) {}
    const zv_DrawList* m_list = nullptr;
    std::uint32_t m_at = kNone;
  };
  using iterator = const_iterator;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;
  using value_type = T*;
  using size_type = std::size_t;

  zv_DrawList() = default;
  // Iterators name this very list.
  zv_DrawList(const zv_DrawList&) = delete;
  zv_DrawList& operator=(const zv_DrawList&) = delete;

  const_iterator begin() const { return const_iterator(this, m_head); }
  const_iterator end() const { return const_iterator(this, kNone); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  std::size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }
  // The first and the last element; the list must not be empty.
  T* front() const { return node(m_head).element; }
  T* back() const { return node(m_tail).element; }

  // Takes the element out; false when it is not listed.
  bool remove(T* element) {
    if (!element) return false;
    const int id = element->getID();
    if (id > 0 && static_cast<std::size_t>(id - 1) < m_byID.size() &&
        m_byID[static_cast<std::size_t>(id - 1)].element == element) {
      unlink(static_cast<std::uint32_t>(id - 1));
      return true;
    }
    if (!m_spareOf.empty()) {
      auto found = m_spareOf.find(element);
      if (found != m_spareOf.end()) {
        const std::uint32_t at = found->second;
        m_spareOf.erase(found);
        unlink(at);
        m_freeSpares.push_back(at & ~kSpare);
        return true;
      }
    }
    // Only an element whose id was taken away can be listed unindexed.
    return id <= 0 && removeUnindexed(element);
  }
  void moveToEnd(T* element) {
    remove(element);
    append(element);
  }
  // Puts an element that is not listed at the end.
  void append(T* element) { appendAs(element, element->getID()); }
  // The same for an element known to carry the id, which spares reading it:
  // a rebuild from the store lists the elements of the live ids.
  void appendAs(T* element, int id) {
    if (id > 0) {
      const std::size_t slot = static_cast<std::size_t>(id - 1);
      if (slot >= m_byID.size()) {
        m_byID.resize(slot, Node{nullptr, kNone, kNone});
        m_byID.push_back(Node{nullptr, kNone, kNone});
      }
      if (!m_byID[slot].element) {
        link(static_cast<std::uint32_t>(slot), element);
        return;
      }
    }
    std::uint32_t spare;
    if (!m_freeSpares.empty()) {
      spare = m_freeSpares.back();
      m_freeSpares.pop_back();
    } else {
      spare = static_cast<std::uint32_t>(m_spares.size());
      m_spares.push_back(Node{nullptr, kNone, kNone});
    }
    link(spare | kSpare, element);
    m_spareOf.emplace(element, spare | kSpare);
  }
  // Room in the id table for ids 1..count.
  void reserve(std::size_t count) {
    if (m_byID.capacity() >= count) return;
    m_byID.reserve(count);
    zv_AdviseHugePages(m_byID.data() + m_byID.size(), (count - m_byID.size()) * sizeof(Node));
  }
  void clear() {
    m_byID.clear();
    m_spares.clear();
    m_freeSpares.clear();
    m_spareOf.clear();
    m_head = m_tail = kNone;
    m_count = 0;
  }

private:
  const Node& node(std::uint32_t at) const {
    return at & kSpare ? m_spares[at & ~kSpare] : m_byID[at];
  }
  Node& node(std::uint32_t at) { return at & kSpare ? m_spares[at & ~kSpare] : m_byID[at]; }

  void link(std::uint32_t at, T* element) {
    Node& n = node(at);
    n.element = element;
    n.prev = m_tail;
    n.next = kNone;
    if (m_tail == kNone) {
      m_head = at;
    } else {
      node(m_tail).next = at;
    }
    m_tail = at;
    ++m_count;
  }
  void unlink(std::uint32_t at) {
    Node& n = node(at);
    if (n.prev == kNone) {
      m_head = n.next;
    } else {
      node(n.prev).next = n.next;
    }
    if (n.next == kNone) {
      m_tail = n.prev;
    } else {
      node(n.next).prev = n.prev;
    }
    n.element = nullptr;
    n.prev = n.next = kNone;
    --m_count;
  }
  // The element lost its id while listed: its node is found by walking the
  // list.
  bool removeUnindexed(const T* element) {
    for (std::uint32_t at = m_head; at != kNone; at = node(at).next) {
      if (node(at).element != element) continue;
      if (at & kSpare) {
        m_spareOf.erase(element);
        m_freeSpares.push_back(at & ~kSpare);
      }
      unlink(at);
      return true;
    }
    return false;
  }

  std::vector<Node> m_byID;  // id - 1: the node of the element of that id
  std::vector<Node> m_spares;
  std::vector<std::uint32_t> m_freeSpares;
  std::unordered_map<const T*, std::uint32_t> m_spareOf;
  std::uint32_t m_head = kNone;
  std::uint32_t m_tail = kNone;
  std::size_t m_count = 0;
};

#endif
