#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "math/zv_HeapBase.h"

namespace {

// The sorted array with the binary search over an index range, as the
// callers of the set were first written against; the set must hand out the
// same ids.
class SortedArray {
public:
  int getID(const zv_Vector& v) { return search(v, 0, static_cast<int>(m_vectors.size()) - 1); }

private:
  int enter(const zv_Vector& v, int index) {
    const int id = static_cast<int>(m_vectors.size()) + 1;
    m_vectors.insert(m_vectors.begin() + index, v);
    m_ids.insert(m_ids.begin() + index, id);
    return id;
  }
  int search(const zv_Vector& v, int f, int l) {
    for (;;) {
      if (l == -1) return enter(v, 0);
      if (f == l) {
        if (v < m_vectors[f]) return enter(v, f);
        if (v > m_vectors[f]) return enter(v, f + 1);
        return m_ids[f];
      }
      if (l == f + 1) {
        if (v < m_vectors[f]) return enter(v, f);
        if (v > m_vectors[f]) {
          f = l;
          continue;
        }
        return m_ids[f];
      }
      const int m = f + (l - f) / 2;
      if (v < m_vectors[m]) {
        l = m;
      } else if (v > m_vectors[m]) {
        f = m;
      } else {
        return m_ids[m];
      }
    }
  }
  std::vector<zv_Vector> m_vectors;
  std::vector<int> m_ids;
};

}  // namespace

TEST(HeapBase, IdsInOrderOfFirstEntry) {
  zv_HeapBase<zv_Vector> set;
  EXPECT_EQ(set.getSize(), 0);
  struct Case {
    zv_Vector v;
    int id;
  };
  const Case cases[] = {
      {{0, 0, 0}, 1},    {{1, 0, 0}, 2},      {{0, 0, 0}, 1},     {{0, 0, 1e-13}, 1},
      {{-1, 5, 5}, 3},   {{1, 0, -1e-13}, 2}, {{0, 0, 2e-12}, 4}, {{0, 1e-12 * 0.5, 0}, 1},
      {{-1, 5, 5.5}, 5}, {{-1, 5, 5}, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(set.getID(c.v, 0, set.getSize() - 1), c.id) << c.v.x << " " << c.v.y << " " << c.v.z;
  }
  ASSERT_EQ(set.getSize(), 5);
  // Entries are kept as first entered, in id order.
  const std::vector<zv_Vector>& byID = set.getVectors();
  ASSERT_EQ(byID.size(), 5u);
  EXPECT_EQ(byID[2].x, -1);
  EXPECT_EQ(byID[3].z, 2e-12);
  EXPECT_EQ(set.getVector(1)->z, 0.0);
  EXPECT_EQ(set.getVector(0), nullptr);
  EXPECT_EQ(set.getVector(6), nullptr);
  EXPECT_EQ(set.getVector(5)->z, 5.5);
}

TEST(HeapBase, ClearStartsAgainFromOne) {
  zv_HeapBase<zv_Vector> set;
  set.getID(zv_Vector(1, 2, 3));
  set.getID(zv_Vector(3, 2, 1));
  set.clear();
  EXPECT_EQ(set.getSize(), 0);
  EXPECT_TRUE(set.getVectors().empty());
  EXPECT_EQ(set.getID(zv_Vector(3, 2, 1)), 1);
  zv_HeapBase<zv_Vector> copy(set);
  EXPECT_EQ(copy.getID(zv_Vector(1, 2, 3)), 2);
  EXPECT_EQ(set.getSize(), 1);
}

// Random points on a coarse grid, each moved by less than half the order's
// tolerance, so that the points of one grid node are one entry: the set
// matches the sorted array id for id.
TEST(HeapBase, MatchesTheSortedArray) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> grid(-4, 4);
  std::uniform_real_distribution<double> jitter(0.0, 4e-13);
  for (int round = 0; round < 5; ++round) {
    zv_HeapBase<zv_Vector> set;
    SortedArray reference;
    for (int i = 0; i < 3000; ++i) {
      const zv_Vector v(grid(rng) + jitter(rng), grid(rng) * 0.5 + jitter(rng),
                        grid(rng) * 0.25 + jitter(rng));
      ASSERT_EQ(set.getID(v), reference.getID(v)) << "round " << round << " entry " << i;
    }
  }
}

// Whether two vectors become one entry must follow the vector order exactly:
// neither less than the other. The pairs sit where a hashed lookup could go
// wrong: at the tolerance, across zero, at cell borders and where doubles
// grow sparser than the tolerance.
TEST(HeapBase, EqualityFollowsTheVectorOrder) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double cell = std::ldexp(1.0, -36);
  const double big = 16384.0;
  struct Case {
    zv_Vector a, b;
  };
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3}},
      {{1, 2, 3}, {1 + 9e-13, 2 - 9e-13, 3 + 9e-13}},
      {{1, 2, 3}, {1, 2, 3 + 1.1e-12}},
      {{0, 0, 0}, {-5e-13, 5e-13, -0.0}},
      {{-4e-13, 0, 0}, {4e-13, 0, 0}},
      {{7 * cell - 1e-13, 0, 0}, {7 * cell + 1e-13, 0, 0}},
      {{-7 * cell - 6e-13, 1, 1}, {-7 * cell + 3e-13, 1, 1}},
      {{3 * cell + 0.5e-12, 0, 0}, {3 * cell - 0.45e-12, 0, 0}},
      {{big, 0, 0}, {std::nextafter(big, 0.0), 0, 0}},
      {{big, 0, 0}, {std::nextafter(big, 2 * big), 0, 0}},
      {{8192.0, 0, 0}, {std::nextafter(8192.0, 0.0), 0, 0}},
      {{-big, 1, 0}, {-big, 1, 0}},
      {{1e300, -1e300, 5}, {1e300, -1e300, 5}},
      {{inf, 0, 0}, {inf, 0, 0}},
      {{nan, 0, 0}, {nan, 0, 0}},
      {{0, nan, 0}, {0, 0, 0}},
      {{0, 0, -inf}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << " " << c.a.y << " " << c.a.z << " / " << c.b.x
                                    << " " << c.b.y << " " << c.b.z);
    zv_HeapBase<zv_Vector> set;
    ASSERT_EQ(set.getID(c.a), 1);
    const bool same = !(c.a < c.b) && !(c.b < c.a);
    EXPECT_EQ(set.getID(c.b), same ? 1 : 2);
    EXPECT_EQ(set.getSize(), same ? 1 : 2);
  }
}

// Pairs scattered around cell borders, against the operators.
TEST(HeapBase, EqualityAtCellBordersMatchesTheOperators) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> cellIndex(-50, 50);
  std::uniform_real_distribution<double> offset(-2e-12, 2e-12);
  const double cell = std::ldexp(1.0, -36);
  for (int i = 0; i < 20000; ++i) {
    const double border = cellIndex(rng) * cell;
    const zv_Vector a(border + offset(rng), 0.5, -0.25);
    const zv_Vector b(border + offset(rng), 0.5 + offset(rng) / 2, -0.25);
    zv_HeapBase<zv_Vector> set;
    set.getID(a);
    const bool same = !(a < b) && !(b < a);
    ASSERT_EQ(set.getID(b), same ? 1 : 2) << i;
  }
}

// A crowd of distinct vectors packed closer than the hash cells sends the
// set to its sorted tree; ids stay those of the sorted array, and repeats
// moved by less than the tolerance still find their entries.
TEST(HeapBase, CrowdedVectorsMoveToTheSortedTree) {
  zv_HeapBase<zv_Vector> set;
  SortedArray reference;
  const double step = 1.3e-12;
  auto lattice = [step](int i, int j, int k, double jitter) {
    return zv_Vector(i * step + jitter, 1 + j * step - jitter, -1 + k * step + jitter);
  };
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j)
      for (int k = 0; k < 12; ++k) {
        const zv_Vector v = lattice(i, j, k, 0.0);
        ASSERT_EQ(set.getID(v), reference.getID(v));
      }
  EXPECT_TRUE(set.usesSortedTree());
  EXPECT_EQ(set.getSize(), 12 * 12 * 12);
  for (int i = 11; i >= 0; --i)
    for (int j = 0; j < 12; ++j)
      for (int k = 11; k >= 0; --k) {
        const zv_Vector v = lattice(i, j, k, 1e-13);
        ASSERT_EQ(set.getID(v), reference.getID(v));
      }
  EXPECT_EQ(set.getSize(), 12 * 12 * 12);
  // New vectors after the move, and a copy of the tree.
  zv_HeapBase<zv_Vector> copy(set);
  EXPECT_EQ(set.getID(zv_Vector(5, 5, 5)), 1729);
  EXPECT_EQ(copy.getID(zv_Vector(6, 6, 6)), 1729);
  EXPECT_EQ(copy.getID(lattice(3, 4, 5, 0.0)), set.getID(lattice(3, 4, 5, 0.0)));
  EXPECT_TRUE(copy.usesSortedTree());
  set.clear();
  EXPECT_FALSE(set.usesSortedTree());
  EXPECT_EQ(set.getID(zv_Vector(6, 6, 6)), 1);
}

// NaN and infinite components equal nothing: each such vector is new, also
// once the set uses its tree.
TEST(HeapBase, NonFiniteVectorsAreAlwaysNew) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  zv_HeapBase<zv_Vector> set;
  EXPECT_EQ(set.getID(zv_Vector(nan, 0, 0)), 1);
  EXPECT_EQ(set.getID(zv_Vector(1, 2, 3)), 2);
  EXPECT_EQ(set.getID(zv_Vector(nan, 0, 0)), 3);
  EXPECT_EQ(set.getID(zv_Vector(1, 2, 3)), 2);
  const double step = 1.3e-12;  // distinct, yet a crowd in one cell
  for (int i = 0; i < 1000; ++i)
    set.getID(zv_Vector(i % 10 * step, i / 10 % 10 * step, i / 100 * step));
  EXPECT_TRUE(set.usesSortedTree());
  EXPECT_EQ(set.getID(zv_Vector(0, 0, nan)), 1004);
  EXPECT_EQ(set.getID(zv_Vector(1, 2, 3)), 2);
  EXPECT_TRUE(std::isnan(set.getVector(1)->x));
}
