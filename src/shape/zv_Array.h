// zv_Array: a growable array whose slots are handed out under integer ids
// from 0. A freed id keeps its slot and is handed out again (the most
// recently freed first); only ids past the end make the array grow, by
// doubling. The point set keeps its positions in a zv_Array<zv_FVector>.
#ifndef ZV_ARRAY_H
#define ZV_ARRAY_H

#include <cstddef>
#include <vector>

#include "base/zv_IDAdmin.h"

template <class T>
class zv_Array {
public:
  zv_Array() : m_ids(0) {}
  virtual ~zv_Array() = default;

  // Stores the value under a new id and returns the id.
  int pushData(const T& value) {
    const int id = m_ids.allocID();
    const size_t slot = static_cast<size_t>(id);
    if (slot >= m_data.size()) {
      // New slots start zeroed, as a drawer may read the whole array.
      const size_t capacity = m_data.empty() ? 1 : m_data.size() * 2;
      m_data.resize(capacity > slot ? capacity : slot + 1, T());
    }
    m_data[slot] = value;
    return id;
  }
  // False for an id not in use.
  bool setData(int id, const T& value) {
    if (!m_ids.isUsed(id)) return false;
    m_data[static_cast<size_t>(id)] = value;
    return true;
  }
  // Null for an id not in use.
  T* getData(int id) { return m_ids.isUsed(id) ? &m_data[static_cast<size_t>(id)] : nullptr; }
  const T* getData(int id) const {
    return m_ids.isUsed(id) ? &m_data[static_cast<size_t>(id)] : nullptr;
  }
  // Frees the id; its slot stays for reuse. False for an id not in use.
  bool removeData(int id) { return m_ids.freeID(id); }
  bool isUsed(int id) const { return m_ids.isUsed(id); }
  // Ids restart at 0; the slots stay allocated.
  void clear() { m_ids.init(0); }

  // The number of live ids.
  int getSize() const { return m_ids.getUsedCount(); }
  int getCapacity() const { return static_cast<int>(m_data.size()); }
  // True when the live ids are exactly 0..size - 1, so the first getSize()
  // slots can be drawn as one array.
  bool isDense() const { return getSize() == m_ids.getMaxUsedID() + 1; }
  // Every slot, live or not; getCapacity() of them.
  const T* getArray() const { return m_data.data(); }
  // Walk the live ids with getIDAdmin().getNextUsedID.
  const zv_IDAdmin& getIDAdmin() const { return m_ids; }

private:
  std::vector<T> m_data;
  zv_IDAdmin m_ids;
};

#endif
