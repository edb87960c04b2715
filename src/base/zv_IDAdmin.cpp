/*
 * Hands out integer ids, keeping one flag per id in m_used and the freed ids in m_freeIDs. Both
 * change together, and m_used keeps m_maxID - m_baseID + 1 entries, so a range check on the id
 * also guards the slot. Freeing never lowers m_maxID; only init, directly or through resize, does.
 */
#include "base/zv_IDAdmin.h"

#include <algorithm>
#include <iterator>

zv_IDAdmin::zv_IDAdmin(int baseID) { init(baseID); }

zv_IDAdmin::~zv_IDAdmin() = default;

void zv_IDAdmin::init(int baseID) {
  m_baseID = baseID;
  // One below the base, so that the first allocID() increments it to the base itself.
  m_maxID = baseID - 1;
  m_freeIDs.clear();
  m_used.clear();
}

void zv_IDAdmin::resize(int count) {
  init(m_baseID);
  if (count <= 0) return;
  m_used.assign(static_cast<size_t>(count), 1);
  m_maxID = m_baseID + count - 1;
}

int zv_IDAdmin::allocID() {
  if (!m_freeIDs.empty()) {
    const int id = m_freeIDs.back();
    m_freeIDs.pop_back();
    m_used[slot(id)] = 1;
    return id;
  }
  ++m_maxID;
  m_used.push_back(1);
  return m_maxID;
}

bool zv_IDAdmin::allocID(int id) {
  if (!inRange(id) || m_used[slot(id)]) return false;
  // The free list holds the id exactly when its flag is 0. Undo and redo take
  // back the ids freed last, so the search starts at the recent end.
  auto found = std::find(m_freeIDs.rbegin(), m_freeIDs.rend(), id);
  // A reverse iterator's base() is one element further on, hence the extra step: with free ids 3,
  // 5, 7 and id 5, found.base() is at 7 and next(found).base() at 5.
  m_freeIDs.erase(std::next(found).base());
  m_used[slot(id)] = 1;
  return true;
}

int zv_IDAdmin::peekNewID() const { return m_freeIDs.empty() ? m_maxID + 1 : m_freeIDs.back(); }

bool zv_IDAdmin::freeID(int id) {
  if (!isUsed(id)) return false;
  m_used[slot(id)] = 0;
  m_freeIDs.push_back(id);
  return true;
}

bool zv_IDAdmin::isUsed(int id) const { return inRange(id) && m_used[slot(id)]; }

int zv_IDAdmin::getUsedCount() const {
  // With base 1, highest id 5 and two free ids this is 5 - 2 - 1 + 1 = 3.
  return m_maxID - static_cast<int>(m_freeIDs.size()) - m_baseID + 1;
}

int zv_IDAdmin::getMaxUsedID() const {
  if (getUsedCount() <= 0) return m_baseID - 1;
  for (int id = m_maxID; id >= m_baseID; --id)
    if (m_used[slot(id)]) return id;
  return m_baseID - 1;
}

int zv_IDAdmin::getNextUsedID(int id) const {
  const int last = getMaxUsedID();
  if (id >= last) return m_baseID - 1;
  for (int i = id < m_baseID ? m_baseID : id + 1; i <= last; ++i)
    if (m_used[slot(i)]) return i;
  return m_baseID - 1;
}
