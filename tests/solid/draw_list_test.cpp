#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "solid/zv_DrawList.h"
#include "solid/zv_Vertex.h"

namespace {

using List = zv_DrawList<zv_Vertex>;

// The elements of the list, front to back and back to front.
std::vector<const zv_Vertex*> forward(const List& list) {
  return std::vector<const zv_Vertex*>(list.begin(), list.end());
}
std::vector<const zv_Vertex*> backward(const List& list) {
  return std::vector<const zv_Vertex*>(list.rbegin(), list.rend());
}

class DrawList : public testing::Test {
protected:
  DrawList() {
    for (int id = 1; id <= 6; ++id) v.push_back(std::make_unique<zv_Vertex>(id));
  }
  zv_Vertex* at(int id) { return v[static_cast<size_t>(id - 1)].get(); }
  std::vector<std::unique_ptr<zv_Vertex>> v;
  List list;
};

}  // namespace

TEST_F(DrawList, WalksBothWaysInTheOrderOfAppending) {
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
  for (int id : {3, 1, 5}) list.append(at(id));
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(forward(list), (std::vector<const zv_Vertex*>{at(3), at(1), at(5)}));
  EXPECT_EQ(backward(list), (std::vector<const zv_Vertex*>{at(5), at(1), at(3)}));
  EXPECT_EQ(list.front(), at(3));
  EXPECT_EQ(list.back(), at(5));
  List::const_iterator last = list.end();
  --last;
  EXPECT_EQ(*last, at(5));
}

TEST_F(DrawList, RemovingAndMovingToTheEnd) {
  for (int id = 1; id <= 5; ++id) list.append(at(id));
  struct Case {
    int id;
    bool removed;
  };
  // The head, the middle, the tail, one not listed, one already gone.
  for (const Case& c : {Case{1, true}, Case{3, true}, Case{5, true}, Case{6, false},
                        Case{3, false}}) {
    EXPECT_EQ(list.remove(at(c.id)), c.removed) << c.id;
  }
  EXPECT_FALSE(list.remove(nullptr));
  EXPECT_EQ(forward(list), (std::vector<const zv_Vertex*>{at(2), at(4)}));
  list.moveToEnd(at(2));
  list.moveToEnd(at(6));  // not listed: appended
  EXPECT_EQ(forward(list), (std::vector<const zv_Vertex*>{at(4), at(2), at(6)}));
  EXPECT_EQ(backward(list), (std::vector<const zv_Vertex*>{at(6), at(2), at(4)}));
  list.clear();
  EXPECT_TRUE(list.empty());
  list.append(at(4));
  EXPECT_EQ(forward(list), (std::vector<const zv_Vertex*>{at(4)}));
}

TEST_F(DrawList, ElementsListedUnderNoIdOfTheirOwn) {
  // Another element carrying id 2 while the first is listed, and one
  // without id: both are listed in their place and found by address.
  zv_Vertex twin(2);
  zv_Vertex noID(-1);
  list.append(at(1));
  list.append(at(2));
  list.append(&twin);
  list.append(&noID);
  list.append(at(3));
  EXPECT_EQ(list.size(), 5u);
  EXPECT_EQ(forward(list), (std::vector<const zv_Vertex*>{at(1), at(2), &twin, &noID, at(3)}));
  EXPECT_TRUE(list.remove(at(2)));
  // The twin is still found, now that its id's node is free again.
  EXPECT_TRUE(list.remove(&twin));
  EXPECT_FALSE(list.remove(&twin));
  EXPECT_TRUE(list.remove(&noID));
  EXPECT_EQ(forward(list), (std::vector<const zv_Vertex*>{at(1), at(3)}));
  // A spare node freed is taken again.
  list.append(&noID);
  EXPECT_EQ(backward(list), (std::vector<const zv_Vertex*>{&noID, at(3), at(1)}));
}

TEST_F(DrawList, AnElementWhoseIdWasTakenAwayIsFoundByItsAddress) {
  for (int id = 1; id <= 4; ++id) list.append(at(id));
  at(3)->setID(-1);
  EXPECT_TRUE(list.remove(at(3)));
  EXPECT_EQ(forward(list), (std::vector<const zv_Vertex*>{at(1), at(2), at(4)}));
  // Its old id's node is free for the element that carries the id now.
  zv_Vertex three(3);
  list.append(&three);
  EXPECT_EQ(list.back(), &three);
  EXPECT_TRUE(list.remove(&three));
  // An element whose id changed to another live id is not listed under it.
  at(4)->setID(6);
  EXPECT_FALSE(list.remove(at(4)));
}

TEST_F(DrawList, ALongListInIdOrder) {
  std::vector<std::unique_ptr<zv_Vertex>> many;
  list.reserve(100000);
  for (int id = 1; id <= 100000; ++id) {
    many.push_back(std::make_unique<zv_Vertex>(id));
    list.append(many.back().get());
  }
  EXPECT_EQ(list.size(), 100000u);
  int expected = 1;
  bool ordered = true;
  for (const zv_Vertex* vertex : list) ordered = ordered && vertex->getID() == expected++;
  EXPECT_TRUE(ordered);
  expected = 100000;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    ordered = ordered && (*it)->getID() == expected--;
  }
  EXPECT_TRUE(ordered);
  for (int id = 2; id <= 100000; id += 2) list.remove(many[static_cast<size_t>(id - 1)].get());
  EXPECT_EQ(list.size(), 50000u);
  EXPECT_EQ(list.back()->getID(), 99999);
}
