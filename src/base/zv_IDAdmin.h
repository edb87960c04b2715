// zv_IDAdmin: dense integer ids from a base id. A freed id is handed out
// again before any new one, the most recently freed first.
#ifndef ZV_IDADMIN_H
#define ZV_IDADMIN_H

#include <cstddef>
#include <list>
#include <vector>

class zv_IDAdmin {
public:
  explicit zv_IDAdmin(int baseID);
  zv_IDAdmin(const zv_IDAdmin&) = default;
  zv_IDAdmin& operator=(const zv_IDAdmin&) = default;
  virtual ~zv_IDAdmin();

  // Empty, with the given base: no id handed out, no free ids.
  void init(int baseID);
  // Ids base to base + count - 1 all in use, no free ids; an empty allocator
  // for a count of 0 or less.
  void resize(int count);
  void copyFrom(const zv_IDAdmin& other) { *this = other; }

  // The most recently freed id, or one above the highest id handed out.
  int allocID();
  // Takes a specific free id between base and the highest id handed out;
  // false for any other id.
  bool allocID(int id);
  // What allocID() would return, without taking it.
  int peekNewID() const;
  // Gives back an id in use; false (nothing changes) for any other id.
  bool freeID(int id);

  bool isUsed(int id) const;
  int getUsedCount() const;
  // The largest id in use, or base - 1 when none is.
  int getMaxUsedID() const;
  // The smallest id in use above the given one, or base - 1 when there is
  // none. Walk every id in use by starting below base and feeding each
  // result back until base - 1 comes.
  int getNextUsedID(int id) const;
  int getBaseID() const { return m_baseID; }

  // The highest id handed out since init (base - 1 when none).
  int getMaxID() const { return m_maxID; }
  // The number of ids from base to the highest handed out, used or free.
  int getTableSize() const { return static_cast<int>(m_used.size()); }
  // The free ids in the order freed, oldest first; allocID() takes the back.
  // Freeing them in this order into a resized allocator restores this list.
  const std::list<int>& getFreeIDs() const { return m_freeIDs; }
  int getFreeCount() const { return static_cast<int>(m_freeIDs.size()); }

private:
  bool inRange(int id) const { return id >= m_baseID && id <= m_maxID; }
  std::size_t slot(int id) const { return static_cast<std::size_t>(id - m_baseID); }

  int m_baseID = 1;
  int m_maxID = 0;
  std::list<int> m_freeIDs;
  std::vector<unsigned char> m_used;
};

#endif
