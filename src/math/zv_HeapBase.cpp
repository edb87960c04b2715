#include "math/zv_HeapBase.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// The vector order, on bare components: 0 when two components lie within
// 1e-12 of each other, otherwise the sign of a - b (-1 when either is NaN).
inline int compareComponent(double a, double b) {
  if (std::fabs(a - b) < 1e-12) return 0;
  return a > b ? 1 : -1;
}

inline bool sameEntry(const zv_Vector& v, double x, double y, double z) {
  return compareComponent(v.x, x) == 0 && compareComponent(v.y, y) == 0 &&
         compareComponent(v.z, z) == 0;
}

// ---- the grid ----

// Cells of 2^-36 (about 1.46e-11) per component: a value has its equal
// values in its own cell and at most one neighbour. Scaling by a power of
// two is exact, so cell borders are exact too.
constexpr double kCellScale = 68719476736.0;  // 2^36
// From 2^14 on, distinct doubles lie more than 1e-12 apart (and 2^14 lies
// more than that from the double below it): such a component equals only
// itself, and its bits serve as the key.
constexpr double kGridLimit = 16384.0;
// 1e-12 in cell widths (0.0687), with a margin.
constexpr double kNearBorder = 0.07;
// A lookup that meets more entries of its own cells than this has met a
// crowd of nearly equal vectors (a cell holds at most 15^3 distinct ones);
// one that scans more slots than the other limit has met a pile of hash
// collisions. Either way the set moves to its tree. Neither happens with
// the vertices of real models.
constexpr int kCrowdedCell = 64;
constexpr int kCrowdedScan = 4096;
constexpr size_t kFirstGridSize = 64;

// The cell keys of one component: its own, then the neighbour when the
// value lies within 1e-12 of the border between them. Returns the count.
int cellKeys(double a, std::uint64_t keys[2]) {
  if (!(std::fabs(a) < kGridLimit)) {
    std::memcpy(&keys[0], &a, sizeof a);
    return 1;
  }
  const double scaled = a * kCellScale;
  const double cell = std::floor(scaled);
  const double within = scaled - cell;
  const std::int64_t k = static_cast<std::int64_t>(cell);
  keys[0] = static_cast<std::uint64_t>(k);
  if (within < kNearBorder) {
    keys[1] = static_cast<std::uint64_t>(k - 1);
    return 2;
  }
  if (within > 1.0 - kNearBorder) {
    keys[1] = static_cast<std::uint64_t>(k + 1);
    return 2;
  }
  return 1;
}

inline std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebull;
  h ^= h >> 31;
  return h;
}

inline std::uint64_t cellHash(std::uint64_t kx, std::uint64_t ky, std::uint64_t kz) {
  return mix(kx ^ mix(ky ^ mix(kz)));
}

// The hash of the vector's own cell, where it is entered.
std::uint64_t ownCellHash(const zv_Vector& v) {
  std::uint64_t kx[2], ky[2], kz[2];
  cellKeys(v.x, kx);
  cellKeys(v.y, ky);
  cellKeys(v.z, kz);
  return cellHash(kx[0], ky[0], kz[0]);
}

inline bool isFinite(const zv_Vector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// ---- the tree ----

constexpr int kMaxKeys = 32;  // per node; one more fits until the node splits

}  // namespace

// The keys stand in separate component arrays, so that a search reads the
// x components of a node packed together and looks at y and z only on ties.
struct zv_HeapBase<zv_Vector>::Node {
  bool leaf = true;
  int count = 0;
  double x[kMaxKeys + 1];
  double y[kMaxKeys + 1];
  double z[kMaxKeys + 1];
  int ids[kMaxKeys + 1];         // leaf: the id of each key
  // Inner: key i is the first key under children[i + 1].
  std::unique_ptr<Node> children[kMaxKeys + 2];

  int compare(const zv_Vector& v, int i) const {
    if (int c = compareComponent(v.x, x[i])) return c;
    if (int c = compareComponent(v.y, y[i])) return c;
    return compareComponent(v.z, z[i]);
  }

  // The first key that v is not greater than (orEqual) or that v is less than.
  int search(const zv_Vector& v, bool orEqual) const {
    int lo = 0, hi = count;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      const int c = compare(v, mid);
      if (c < 0 || (orEqual && c == 0)) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    return lo;
  }

  // Moves key i and the following ones up by one (leaf ids or inner
  // children along) and writes the key at i.
  void insertKey(int i, double kx, double ky, double kz) {
    for (int j = count; j > i; --j) {
      x[j] = x[j - 1];
      y[j] = y[j - 1];
      z[j] = z[j - 1];
      if (leaf) {
        ids[j] = ids[j - 1];
      } else {
        children[j + 1] = std::move(children[j]);
      }
    }
    x[i] = kx;
    y[i] = ky;
    z[i] = kz;
    ++count;
  }

  void copyKey(int to, const Node& from, int i) {
    x[to] = from.x[i];
    y[to] = from.y[i];
    z[to] = from.z[i];
  }
};

namespace {

using Node = zv_HeapBase<zv_Vector>::Node;

// A node that split: the new right sibling and the key that separates it.
struct Split {
  std::unique_ptr<Node> right;
  double x = 0, y = 0, z = 0;
};

// Finds v under the node or enters it with newID. Returns the id found (or
// newID) and fills split when the node had to split.
int findOrInsert(Node* node, const zv_Vector& v, int newID, Split* split) {
  if (node->leaf) {
    const int at = node->search(v, true);
    if (at < node->count && node->compare(v, at) == 0) return node->ids[at];
    node->insertKey(at, v.x, v.y, v.z);
    node->ids[at] = newID;
    if (node->count <= kMaxKeys) return newID;
    // Halve the leaf; the right half's first key separates.
    std::unique_ptr<Node> right(new Node);
    const int keep = node->count / 2;
    right->count = node->count - keep;
    for (int i = 0; i < right->count; ++i) {
      right->copyKey(i, *node, keep + i);
      right->ids[i] = node->ids[keep + i];
    }
    node->count = keep;
    split->x = right->x[0];
    split->y = right->y[0];
    split->z = right->z[0];
    split->right = std::move(right);
    return newID;
  }

  const int at = node->search(v, false);
  Split below;
  const int id = findOrInsert(node->children[at].get(), v, newID, &below);
  if (!below.right) return id;
  node->insertKey(at, below.x, below.y, below.z);
  node->children[at + 1] = std::move(below.right);
  if (node->count <= kMaxKeys) return id;
  // Halve the inner node; its middle key moves up.
  std::unique_ptr<Node> right(new Node);
  right->leaf = false;
  const int mid = node->count / 2;
  right->count = node->count - mid - 1;
  for (int i = 0; i < right->count; ++i) right->copyKey(i, *node, mid + 1 + i);
  for (int i = 0; i <= right->count; ++i)
    right->children[i] = std::move(node->children[mid + 1 + i]);
  split->x = node->x[mid];
  split->y = node->y[mid];
  split->z = node->z[mid];
  split->right = std::move(right);
  node->count = mid;
  return id;
}

std::unique_ptr<Node> cloneTree(const Node& node) {
  std::unique_ptr<Node> copy(new Node);
  copy->leaf = node.leaf;
  copy->count = node.count;
  for (int i = 0; i < node.count; ++i) copy->copyKey(i, node, i);
  if (node.leaf) {
    for (int i = 0; i < node.count; ++i) copy->ids[i] = node.ids[i];
  } else {
    for (int i = 0; i <= node.count; ++i) copy->children[i] = cloneTree(*node.children[i]);
  }
  return copy;
}

}  // namespace

// ---- zv_HeapBase<zv_Vector> ----

zv_HeapBase<zv_Vector>::zv_HeapBase() = default;

zv_HeapBase<zv_Vector>::zv_HeapBase(const zv_HeapBase& other) { *this = other; }

zv_HeapBase<zv_Vector>& zv_HeapBase<zv_Vector>::operator=(const zv_HeapBase& other) {
  if (this == &other) return *this;
  clear();
  m_grid = other.m_grid;
  if (other.m_root) m_root = cloneTree(*other.m_root);
  m_byID = other.m_byID;
  return *this;
}

zv_HeapBase<zv_Vector>::~zv_HeapBase() { clear(); }

int zv_HeapBase<zv_Vector>::getID(const zv_Vector& v) {
  const int newID = getSize() + 1;
  // A NaN or infinite component equals nothing, not even itself: such a
  // vector is always new and is never looked up.
  if (!isFinite(v)) {
    m_byID.push_back(v);
    return newID;
  }
  if (!m_root) {
    bool crowded = false;
    const int found = findInGrid(v, &crowded);
    if (crowded) moveToTree();
    if (found) return found;
  }
  if (m_root) {
    const int id = findOrInsertInTree(v, newID);
    if (id == newID) m_byID.push_back(v);
    return id;
  }
  if ((m_byID.size() + 1) * 4 > m_grid.size() * 3) growGrid();
  m_byID.push_back(v);
  enterInGrid(v, newID);
  return newID;
}

int zv_HeapBase<zv_Vector>::getID(const zv_Vector& v, int /*first*/, int /*last*/) {
  return getID(v);
}

void zv_HeapBase<zv_Vector>::clear() {
  m_root.reset();
  std::vector<Slot>().swap(m_grid);
  m_byID.clear();
}

const zv_Vector* zv_HeapBase<zv_Vector>::getVector(int id) const {
  if (id < 1 || id > getSize()) return nullptr;
  return &m_byID[static_cast<std::size_t>(id - 1)];
}

int zv_HeapBase<zv_Vector>::findInGrid(const zv_Vector& v, bool* crowded) const {
  if (m_grid.empty()) return 0;
  std::uint64_t kx[2], ky[2], kz[2];
  const int nx = cellKeys(v.x, kx), ny = cellKeys(v.y, ky), nz = cellKeys(v.z, kz);
  const std::size_t mask = m_grid.size() - 1;
  int found = 0;
  int scanned = 0;
  int sameCell = 0;
  for (int ix = 0; ix < nx; ++ix) {
    for (int iy = 0; iy < ny; ++iy) {
      for (int iz = 0; iz < nz; ++iz) {
        const std::uint64_t h = cellHash(kx[ix], ky[iy], kz[iz]);
        const unsigned tag = static_cast<unsigned>(h >> 32);
        for (std::size_t i = h & mask; m_grid[i].id; i = (i + 1) & mask) {
          ++scanned;
          const Slot& s = m_grid[i];
          if (s.tag != tag) continue;
          ++sameCell;
          if (found && s.id > found) continue;
          const zv_Vector& e = m_byID[static_cast<std::size_t>(s.id - 1)];
          if (sameEntry(v, e.x, e.y, e.z)) found = s.id;
        }
      }
    }
  }
  *crowded = sameCell > kCrowdedCell || scanned > kCrowdedScan;
  return found;
}

// Enters the vector under its own cell.
void zv_HeapBase<zv_Vector>::enterInGrid(const zv_Vector& v, int id) {
  const std::uint64_t h = ownCellHash(v);
  const std::size_t mask = m_grid.size() - 1;
  std::size_t i = h & mask;
  while (m_grid[i].id) i = (i + 1) & mask;
  m_grid[i] = Slot{static_cast<unsigned>(h >> 32), id};
}

void zv_HeapBase<zv_Vector>::growGrid() {
  const std::size_t size = m_grid.empty() ? kFirstGridSize : m_grid.size() * 2;
  m_grid.assign(size, Slot{0, 0});
  // The entries go in in id order, as before, each to a random place of a
  // grid that outgrows the caches: the places of the entries some ids ahead
  // are fetched while the earlier ones go in, so that their misses overlap.
  constexpr std::size_t kAhead = 16;
  std::uint64_t ahead[kAhead];
  const std::size_t count = m_byID.size();
  const std::size_t mask = size - 1;
  auto fetch = [&](std::size_t i) {
    if (i >= count || !isFinite(m_byID[i])) return;
    const std::uint64_t h = ownCellHash(m_byID[i]);
    ahead[i % kAhead] = h;
    __builtin_prefetch(&m_grid[h & mask], 1);
  };
  for (std::size_t i = 0; i < kAhead; ++i) fetch(i);
  for (std::size_t i = 0; i < count; ++i) {
    const bool finite = isFinite(m_byID[i]);
    const std::uint64_t h = ahead[i % kAhead];
    fetch(i + kAhead);
    if (!finite) continue;
    std::size_t at = h & mask;
    while (m_grid[at].id) at = (at + 1) & mask;
    m_grid[at] = Slot{static_cast<unsigned>(h >> 32), static_cast<int>(i) + 1};
  }
}

void zv_HeapBase<zv_Vector>::moveToTree() {
  std::vector<Slot>().swap(m_grid);
  m_root.reset(new Node);
  for (std::size_t i = 0; i < m_byID.size(); ++i)
    if (isFinite(m_byID[i])) findOrInsertInTree(m_byID[i], static_cast<int>(i) + 1);
}

int zv_HeapBase<zv_Vector>::findOrInsertInTree(const zv_Vector& v, int newID) {
  Split split;
  const int id = findOrInsert(m_root.get(), v, newID, &split);
  if (split.right) {
    std::unique_ptr<Node> root(new Node);
    root->leaf = false;
    root->count = 1;
    root->x[0] = split.x;
    root->y[0] = split.y;
    root->z[0] = split.z;
    root->children[0] = std::move(m_root);
    root->children[1] = std::move(split.right);
    m_root = std::move(root);
  }
  return id;
}
