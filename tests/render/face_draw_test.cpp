#include <gtest/gtest.h>

#include <cmath>

#include "render_test_util.h"
#include "report_capture.h"
#include "solid/zv_HalfEdge.h"
#include "shape/zv_IndexFaceSet.h"
#include "scene/zv_Light.h"
#include "solid/zv_Solid.h"

using zvtest::colorNear;
using zvtest::kBlack;
using zvtest::kGreen;
using zvtest::kRed;
using zvtest::RenderScene;
using zvtest::RGB;

namespace {

zv_Material colored(float r, float g, float b) { return zvtest::ambientMaterial(r, g, b); }

// A white parallel light shining along -z, toward the camera's view: a
// white diffuse face then reads 255 times the z of its normal.
struct FrontLight {
  explicit FrontLight(zv_Scene* scene) : model(&light) {
    model.setMaterial(zvtest::diffuseMaterial(1, 1, 1));
    model.glVec(0, 0, -1);
    scene->addModel(&model);
  }
  zv_Light light{ZV_LIGHT_PARALLEL};
  zv_Model model;
};

// The corner (x, y), each -1 or 1, of a square of half side 100 facing +z,
// turned by degrees about the y axis: its normal becomes (sin, 0, cos).
zv_Vector turnedCorner(double x, double y, double degrees) {
  const double a = degrees * M_PI / 180;
  return zv_Vector(100 * x * std::cos(a), 100 * y, -100 * x * std::sin(a));
}

int differingPixels(const zvtest::Pixels& a, const zvtest::Pixels& b) {
  if (a.rgba.size() != b.rgba.size()) return -1;
  int count = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
        a.rgba[i + 2] != b.rgba[i + 2]) {
      ++count;
    }
  }
  return count;
}

// A solid of the given faces (lists of 1-based ids).
void makeSolid(zv_Solid* solid, const std::vector<zv_Vector>& vertices,
               const std::vector<std::vector<int>>& faces) {
  ASSERT_TRUE(solid->MakeMesh(&vertices, &faces, nullptr, false));
}

// count quads of side 2 * half side by side along x from x0, every quad its
// own four vertices.
void makeQuadRow(zv_IndexFaceSet* set, int count, double half, double x0, double step) {
  std::vector<zv_Vector> positions;
  std::vector<int> indices;
  for (int i = 0; i < count; ++i) {
    const double x = x0 + i * step;
    const int base = static_cast<int>(positions.size());
    positions.insert(
        positions.end(),
        {{x - half, -half, 0}, {x + half, -half, 0}, {x + half, half, 0}, {x - half, half, 0}});
    for (int k = 0; k < 4; ++k) indices.push_back(base + k);
  }
  set->makeIFSet(count, 4, indices.data(), static_cast<int>(positions.size()), positions.data(), 0);
}

}  // namespace

// A concave face is drawn from its tessellation: the notch of a dart stays
// empty, which one polygon fanned from its first corner would cover.
TEST(FaceDraw, ConcaveSolidFaceFillsExactlyItsShape) {
  RenderScene s;
  s.pixelOrtho();
  zv_Solid dart;
  makeSolid(&dart, {{-100, -100, 0}, {0, -20, 0}, {100, -100, 0}, {0, 100, 0}}, {{1, 2, 3, 4}});
  zv_Model model(&dart);
  model.setMaterial(colored(1, 0, 0));
  s.scene.addModel(&model);
  ASSERT_TRUE(s.draw());
  struct Case {
    double x, y;
    bool inside;
  };
  const Case cases[] = {{0, 50, true},   {-60, -60, true}, {60, -60, true},   {0, -15, true},
                        {0, -60, false}, {0, -30, false},  {-30, -50, false}, {0, 105, false}};
  for (const Case& c : cases) {
    const unsigned char* p = s.at(480 + int(c.x), 272 - int(c.y));
    EXPECT_EQ(colorNear(p, kRed, 0), c.inside) << c.x << ", " << c.y;
    if (!c.inside) {
      EXPECT_TRUE(colorNear(p, kBlack, 0)) << c.x << ", " << c.y;
    }
  }
}

// A tessellation triangle naming a vertex the loop does not hold is left
// out whole, and the triangle after it keeps its own corners: the same
// picture from the flat copy and from the palette's loop walk.
TEST(FaceDraw, TessellationTriangleWithABadCornerIsLeftOut) {
  RenderScene s;
  s.pixelOrtho();
  zv_Solid square;
  makeSolid(&square, {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}},
            {{1, 2, 3, 4}});
  zv_Loop* loop = square.getLoop(1);
  ASSERT_TRUE(loop && loop->isTesselated());
  // The corners' places in the tessellation's vertices.
  const std::vector<zv_Vertex*>& vertices = loop->getTesselateVertex();
  const auto at = [&](double x, double y) {
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      const zv_Vector p = vertices[i]->getPosition();
      if (p.x == x && p.y == y) return static_cast<int>(i);
    }
    return -1;
  };
  const int ll = at(-100, -100), lr = at(100, -100), ur = at(100, 100), ul = at(-100, 100);
  ASSERT_TRUE(ll >= 0 && lr >= 0 && ur >= 0 && ul >= 0);
  // The lower right half with a corner out of range, then the upper left.
  loop->getTesselateIndex() = {99, lr, ur, ll, ur, ul};
  square.pushPalette(colored(1, 0, 0));
  loop->setElemMaterialID(0);
  zv_Model model(&square);
  model.setMaterial(colored(1, 0, 0));
  s.scene.addModel(&model);
  for (int materialMode : {1, 2}) {
    model.setMaterialMode(materialMode);
    ASSERT_TRUE(s.draw());
    EXPECT_TRUE(colorNear(s.at(480 - 50, 272 - 50), kRed, 0)) << materialMode;
    EXPECT_TRUE(colorNear(s.at(480 + 50, 272 + 50), kBlack, 0)) << materialMode;
  }
}

// Flat: one normal per quad, so each face is evenly lit. Smooth: one normal
// per corner, so the shading varies across a face; arrays and immediate
// mode give the same picture.
TEST(FaceDraw, FlatAndSmoothShadingOfAFoldedFaceSet) {
  RenderScene s;
  s.pixelOrtho();
  // A roof: two quads meeting at a ridge along y at x = 0.
  const zv_Vector positions[6] = {{-100, -80, 0}, {0, -80, 40}, {100, -80, 0},
                                  {-100, 80, 0},  {0, 80, 40},  {100, 80, 0}};
  const int indices[8] = {0, 1, 4, 3, 1, 2, 5, 4};
  zv_IndexFaceSet roof;
  roof.makeIFSet(2, 4, indices, 6, positions, 0);
  zv_Model model(&roof);
  model.setMaterial(zvtest::diffuseMaterial(1, 1, 1));
  zv_Light sun(ZV_LIGHT_PARALLEL);
  zv_Model light(&sun);
  light.setMaterial(zvtest::diffuseMaterial(1, 1, 1));
  light.glVec(0, 0, -1);
  s.scene.addModel(&model);
  s.scene.addModel(&light);

  ASSERT_TRUE(s.draw());
  const int nearEdge = s.at(480 - 90, 272)[0];
  const int nearRidge = s.at(480 - 10, 272)[0];
  EXPECT_EQ(nearEdge, nearRidge);
  // The face normal is (-40, 0, 100) normalised: 255 * 100 / sqrt(11600).
  EXPECT_NEAR(nearEdge, 237, 2);

  model.setSmoothMode(true);
  ASSERT_TRUE(s.draw());
  const zvtest::Pixels arrays = s.pixels;
  EXPECT_GT(s.at(480 - 10, 272)[0], s.at(480 - 90, 272)[0] + 5);
  s.engine.setArrayMode(false);
  ASSERT_TRUE(s.draw());
  EXPECT_EQ(s.pixels.rgba, arrays.rgba);
}

// Palette mode with material ids (0, 0, 5, -1) and three materials: the
// first two faces in palette material 0, the others in the model material.
TEST(FaceDraw, FaceSetPaletteIDs) {
  RenderScene s;
  s.pixelOrtho();
  zv_IndexFaceSet row;
  makeQuadRow(&row, 4, 20, -150, 100);
  row.pushPalette(colored(1, 0, 0));
  row.pushPalette(colored(0, 0, 1));
  row.pushPalette(colored(0, 0, 1));
  const int ids[4] = {0, 0, 5, -1};
  for (int f = 0; f < 4; ++f) ASSERT_TRUE(row.setFaceMaterialID(f, ids[f]));
  zv_Model model(&row);
  model.setMaterial(colored(0, 1, 0));
  model.setMaterialMode(2);
  s.scene.addModel(&model);
  ASSERT_TRUE(s.draw());
  const RGB expected[4] = {kRed, kRed, kGreen, kGreen};
  for (int f = 0; f < 4; ++f) {
    EXPECT_TRUE(colorNear(s.at(480 - 150 + 100 * f, 272), expected[f], 0)) << "face " << f;
  }

  // Shape material mode 1: palette material 0 for every face, whatever the
  // palette's colour id; the ids are not consulted.
  row.setMaterialMode(ZV_SHAPE_MATERIAL_ONE);
  row.getPaletteData()->setColorID(1);
  ASSERT_TRUE(s.draw());
  for (int f = 0; f < 4; ++f) EXPECT_TRUE(colorNear(s.at(480 - 150 + 100 * f, 272), kRed, 0));

  // Shape material mode 0 under model mode 2: nothing.
  row.setMaterialMode(ZV_SHAPE_MATERIAL_NONE);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480 - 150, 272), kBlack, 0));
}

// A loop whose element material mode is 0 is invisible in palette mode,
// visible in flat and smooth mode; skipped loops are never drawn.
TEST(FaceDraw, SolidPaletteAndDrawSkip) {
  RenderScene s;
  s.pixelOrtho();
  zv_Solid solid;
  makeSolid(&solid,
            {{-120, -20, 0},
             {-80, -20, 0},
             {-80, 20, 0},
             {-120, 20, 0},
             {-20, -20, 0},
             {20, -20, 0},
             {20, 20, 0},
             {-20, 20, 0},
             {80, -20, 0},
             {120, -20, 0},
             {120, 20, 0},
             {80, 20, 0}},
            {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
  solid.pushPalette(colored(1, 0, 0));
  solid.getLoop(1)->setElemMaterialID(0);
  solid.getLoop(2)->setElemMaterialMode(0);
  solid.getLoop(3)->setElemMaterialID(9);  // outside the palette: model material
  zv_Model model(&solid);
  model.setMaterial(colored(0, 1, 0));
  model.setMaterialMode(2);
  s.scene.addModel(&model);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(380, 272), kRed, 0));
  EXPECT_TRUE(colorNear(s.at(480, 272), kBlack, 0));
  EXPECT_TRUE(colorNear(s.at(580, 272), kGreen, 0));

  model.setMaterialMode(1);
  for (bool smooth : {false, true}) {
    model.setSmoothMode(smooth);
    ASSERT_TRUE(s.draw());
    for (int x : {380, 480, 580}) EXPECT_TRUE(colorNear(s.at(x, 272), kGreen, 0)) << x;
  }
  solid.getLoop(2)->setDrawSkip(1);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480, 272), kBlack, 0));
  EXPECT_TRUE(colorNear(s.at(580, 272), kGreen, 0));
}

// Of two coplanar faces the one drawn first wins the depth test; reverse
// draw mode draws the loops from the last to the first.
TEST(FaceDraw, ReverseDrawModeChangesWhichCoplanarFaceWins) {
  RenderScene s;
  s.pixelOrtho();
  zv_Solid solid;
  makeSolid(&solid,
            {{-20, -20, 0},
             {20, -20, 0},
             {20, 20, 0},
             {-20, 20, 0},
             {-20, -20, 0},
             {20, -20, 0},
             {20, 20, 0},
             {-20, 20, 0}},
            {{1, 2, 3, 4}, {5, 6, 7, 8}});
  solid.pushPalette(colored(1, 0, 0));
  solid.pushPalette(colored(0, 1, 0));
  solid.getLoop(1)->setElemMaterialID(0);
  solid.getLoop(2)->setElemMaterialID(1);
  zv_Model model(&solid);
  model.setMaterialMode(2);
  s.scene.addModel(&model);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480, 272), kRed, 0));
  model.setReverseDrawMode(true);
  ASSERT_TRUE(s.draw());
  EXPECT_TRUE(colorNear(s.at(480, 272), kGreen, 0));
}

// A flat solid is drawn from a copy of its triangles: every way of changing
// the solid shows at the next frame, undo and redo included, and drops that
// solid's copy alone: another solid's copy stays as it was, and so do both
// when a solid in no scene is edited. An edit of a vertex in no store may
// concern any solid and drops every copy. One context, one frame per step;
// each step's pixels are checked in its own frame. Which copies a step
// dropped shows without timing: before each step both copies get a mark
// past their last triangle, which only a copy kept to the frame still has.
TEST(FaceDraw, FlatSolidFollowsEveryEdit) {
  RenderScene s;
  s.pixelOrtho();
  zv_Solid squares;
  makeSolid(&squares,
            {{-150, -50, 0},
             {-50, -50, 0},
             {-50, 50, 0},
             {-150, 50, 0},
             {50, -50, 0},
             {150, -50, 0},
             {150, 50, 0},
             {50, 50, 0}},
            {{1, 2, 3, 4}, {5, 6, 7, 8}});
  squares.setHistoryMode(true);
  zv_Model squaresModel(&squares);
  squaresModel.setMaterial(colored(1, 0, 0));
  // The dart of ConcaveSolidFaceFillsExactlyItsShape, smaller, above.
  zv_Solid dart;
  makeSolid(&dart, {{-50, 100, 0}, {0, 140, 0}, {50, 100, 0}, {0, 200, 0}}, {{1, 2, 3, 4}});
  zv_Model dartModel(&dart);
  dartModel.setMaterial(colored(0, 1, 0));
  s.scene.addModel(&squaresModel);
  s.scene.addModel(&dartModel);
  // Edited but never drawn.
  zv_Solid offstage;
  offstage.makeBlock(10, 10, 10);
  offstage.setHistoryMode(true);
  zv_Vertex loose(1);

  // Window pixels: inside the left square, where it grows to, inside the
  // right square, in the dart's notch and in the dart.
  struct Probe {
    int x, y;
  };
  const Probe left{480 - 100, 272}, grown{480 - 30, 272}, right{480 + 100, 272},
      notch{480, 272 - 120}, dartBody{480, 272 - 170};
  const auto move = [&](int id, double x, double y) {
    EXPECT_TRUE(squares.moveVertex(squares.getVertex(id), zv_Vector(x, y, 0)));
  };
  // The dart's notch corner, moved on the vertex itself.
  const auto setNotch = [&](double y) { dart.getVertex(2)->setPosition(zv_Vector(0, y, 0)); };
  // Which solids' copies the step drops.
  struct Dropped {
    bool squares, dart;
    bool operator==(const Dropped& other) const {
      return squares == other.squares && dart == other.dart;
    }
  };
  const Dropped kSquares{true, false}, kDart{false, true}, kBoth{true, true}, kNone{false, false};
  struct Step {
    const char* what;
    std::function<void()> edit;
    RGB left, grown, right, notch, dart;
    Dropped dropped;
  };
  const Step steps[] = {
      {"first frame", [] {}, kRed, kBlack, kRed, kBlack, kGreen, kBoth},
      {"moved",
       [&] {
         move(2, -10, -50);
         move(3, -10, 50);
         squares.setHistoryMark();
       },
       kRed, kRed, kRed, kBlack, kGreen, kSquares},
      {"undone", [&] { EXPECT_TRUE(squares.undoHistory()); }, kRed, kBlack, kRed, kBlack, kGreen,
       kSquares},
      {"redone", [&] { EXPECT_TRUE(squares.redoHistory()); }, kRed, kRed, kRed, kBlack, kGreen,
       kSquares},
      {"skipped", [&] { squares.getLoop(2)->setDrawSkip(1); }, kRed, kRed, kBlack, kBlack, kGreen,
       kSquares},
      {"shown", [&] { squares.getLoop(2)->setDrawSkip(0); }, kRed, kRed, kRed, kBlack, kGreen,
       kSquares},
      {"turned away",
       [&] {
         EXPECT_TRUE(squares.reverseAllLoops());
         squares.setHistoryMark();
       },
       kBlack, kBlack, kBlack, kBlack, kGreen, kSquares},
      {"turned back", [&] { EXPECT_TRUE(squares.undoHistory()); }, kRed, kRed, kRed, kBlack,
       kGreen, kSquares},
      {"split",
       [&] {
         // A new edge across the right square: two loops, the same picture.
         zv_Loop* loop = squares.getLoop(2);
         zv_Half* first = loop->getOneHalf();
         EXPECT_TRUE(squares.separateLoop(first, first->getNext()->getNext()));
       },
       kRed, kRed, kRed, kBlack, kGreen, kSquares},
      {"untessellated", [&] { dart.setTesselateMode(false); }, kRed, kRed, kRed, kGreen, kGreen,
       kDart},
      {"tessellated", [&] { dart.setTesselateMode(true); }, kRed, kRed, kRed, kBlack, kGreen,
       kDart},
      {"loop untessellated", [&] { dart.getLoop(1)->setTesselateMode(false); }, kRed, kRed, kRed,
       kGreen, kGreen, kDart},
      {"loop tessellated", [&] { dart.getLoop(1)->setTesselateMode(true); }, kRed, kRed, kRed,
       kBlack, kGreen, kDart},
      {"notch moved in", [&] { setNotch(110); }, kRed, kRed, kRed, kGreen, kGreen, kDart},
      {"notch moved back", [&] { setNotch(140); }, kRed, kRed, kRed, kBlack, kGreen, kDart},
      {"normal dropped", [&] { dart.getLoop(1)->invalidateNormal(); }, kRed, kRed, kRed, kBlack,
       kGreen, kDart},
      {"offstage edited",
       [&] {
         zv_Vertex* corner = offstage.getVertex(1);
         EXPECT_TRUE(offstage.moveVertex(corner, corner->getPosition() + zv_Vector(1, 0, 0)));
         offstage.setHistoryMark();
         corner->setPosition(corner->getPosition() + zv_Vector(0, 1, 0));
         zv_Loop* side = offstage.getLoop(1);
         side->setDrawSkip(1);
         side->setTesselateMode(false);
         side->invalidateNormal();
         offstage.setTesselateMode(true);
       },
       kRed, kRed, kRed, kBlack, kGreen, kNone},
      {"offstage undone and redone",
       [&] {
         EXPECT_TRUE(offstage.undoHistory());
         EXPECT_TRUE(offstage.redoHistory());
       },
       kRed, kRed, kRed, kBlack, kGreen, kNone},
      {"vertex of no store moved", [&] { loose.setPosition(zv_Vector(1, 2, 3)); }, kRed, kRed,
       kRed, kBlack, kGreen, kBoth},
      {"cleared", [&] { squares.allClear(false); }, kBlack, kBlack, kBlack, kBlack, kGreen,
       kSquares},
  };
  const int count = static_cast<int>(sizeof(steps) / sizeof(steps[0]));
  constexpr float kMark = -1e6f;  // no coordinate or normal of these solids
  const auto mark = [&](zv_Solid& solid) { solid.getDrawCopy().data.push_back(kMark); };
  const auto dropped = [&](const zv_Solid& solid) {
    const std::vector<float>& data = solid.getDrawCopy().data;
    return data.empty() || data.back() != kMark;
  };
  std::vector<Dropped> seen(static_cast<size_t>(count));
  std::vector<zvtest::Pixels> frames;
  ASSERT_TRUE(s.drawFrames(
      count,
      [&](int i) {
        if (i > 0) seen[static_cast<size_t>(i - 1)] = {dropped(squares), dropped(dart)};
        mark(squares);
        mark(dart);
        steps[i].edit();
      },
      &frames));
  seen.back() = {dropped(squares), dropped(dart)};
  for (int i = 0; i < count; ++i) {
    const Step& step = steps[i];
    const Dropped& was = seen[static_cast<size_t>(i)];
    EXPECT_TRUE(was == step.dropped) << step.what << ": copies dropped, squares " << was.squares
                                     << ", dart " << was.dart;
    const std::pair<Probe, RGB> probes[] = {{left, step.left},
                                            {grown, step.grown},
                                            {right, step.right},
                                            {notch, step.notch},
                                            {dartBody, step.dart}};
    for (const auto& probe : probes) {
      EXPECT_TRUE(colorNear(s.at(frames[i], probe.first.x, probe.first.y), probe.second, 0))
          << step.what << " at " << probe.first.x << ", " << probe.first.y;
    }
  }
}

// A lit face turned on its corners keeps its normal, as the normal is kept
// until computed again; computing it (SetNormal) shows at the next frame,
// which equals the frame after a later edit. Drawing the solid's faces,
// lines and points then changes nothing: the next frame keeps the copy.
TEST(FaceDraw, FlatSolidShowsANormalComputedAtTheNextFrame) {
  RenderScene s;
  s.pixelOrtho();
  FrontLight front(&s.scene);
  // The white face reads 94 turned by the first angle and 234 by the second.
  const double before = 68.4;
  const double after = 23.4;
  const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  std::vector<zv_Vector> positions;
  for (const auto& c : corners) positions.push_back(turnedCorner(c[0], c[1], before));
  zv_Solid face;
  makeSolid(&face, positions, {{1, 2, 3, 4}});
  zv_Model model(&face);
  model.setMaterial(zvtest::diffuseMaterial(1, 1, 1));
  model.setDrawMode(ZV_DRAW_FACES | ZV_DRAW_LINES | ZV_DRAW_POINTS);
  s.scene.addModel(&model);
  zv_Loop* loop = face.getLoop(1);
  constexpr float kMark = -1e6f;  // no coordinate or normal of the face
  std::vector<zvtest::Pixels> frames;
  ASSERT_TRUE(s.drawFrames(
      5,
      [&](int i) {
        if (i == 1) {
          for (int k = 0; k < 4; ++k) {
            face.getVertex(k + 1)->setPosition(turnedCorner(corners[k][0], corners[k][1], after));
          }
        }
        if (i == 2) {
          EXPECT_TRUE(loop->SetNormal());
        }
        if (i == 3) loop->setDrawSkip(0);
        if (i == 4) face.getDrawCopy().data.push_back(kMark);
      },
      &frames));
  const std::vector<float>& copy = face.getDrawCopy().data;
  const bool kept = !copy.empty() && copy.back() == kMark;
  const auto shade = [&](int frame) { return s.at(frames[frame], 480, 272)[0]; };
  const auto expected = [](double degrees) { return 255 * std::cos(degrees * M_PI / 180); };
  EXPECT_NEAR(shade(0), expected(before), 2);
  EXPECT_NEAR(shade(1), expected(before), 2);  // turned, with the normal it had
  EXPECT_NEAR(shade(2), expected(after), 2);
  EXPECT_EQ(differingPixels(frames[2], frames[3]), 0);
  EXPECT_EQ(differingPixels(frames[3], frames[4]), 0);
  EXPECT_TRUE(kept) << "a frame without an edit made the copy again";
}

// Every setter of what the flat copy reads, one after the other on a solid
// drawn before each: the frame after the edit equals the frame drawn from a
// copy made anew, and differs from the frame before the edit (so the row
// shows the edit at all). The dart's notch is filled by a fan from its
// corner A and left empty from its notch B or by its tessellation.
TEST(FaceDraw, FlatSolidShowsEverySetterAtTheNextFrame) {
  RenderScene s;
  s.pixelOrtho();
  FrontLight front(&s.scene);
  zv_Solid solid;
  makeSolid(&solid,
            {{-100, -100, 0},
             {0, -20, 0},
             {100, -100, 0},
             {0, 100, 0},
             {150, -50, 0},
             {250, -50, 0},
             {250, 50, 0},
             {150, 50, 0}},
            {{1, 2, 3, 4}, {5, 6, 7, 8}});
  zv_Model model(&solid);
  model.setMaterial(zvtest::diffuseMaterial(1, 1, 1));
  s.scene.addModel(&model);
  zv_Loop* dart = solid.getLoop(1);
  zv_Vertex* a = solid.getVertex(1);
  zv_Vertex* b = solid.getVertex(2);
  zv_Vertex* c = solid.getVertex(3);
  zv_Vertex* d = solid.getVertex(4);
  zv_Vertex* squareCorner = solid.getVertex(8);
  const auto halfAt = [&](const zv_Vertex* v) {
    zv_Half* half = dart->getOneHalf();
    while (half->getVertex() != v) half = half->getNext();
    return half;
  };
  zv_Half* ha = halfAt(a);
  zv_Half* hb = halfAt(b);
  zv_Half* hc = halfAt(c);
  zv_Half* hd = halfAt(d);
  zv_Edge* edgeA = ha->getParentEdge();
  dart->setOneHalf(ha);
  dart->setTesselateMode(false);
  const auto placeOf = [&](const zv_Vertex* v) {
    const std::vector<zv_Vertex*>& corners = dart->getTesselateVertex();
    for (std::size_t i = 0; i < corners.size(); ++i) {
      if (corners[i] == v) return i;
    }
    ADD_FAILURE() << "no such corner";
    return std::size_t{0};
  };
  const auto turn = [](zv_Vertex* v) {
    // 60 degrees about the x axis: the normal's z becomes 0.5.
    const zv_Vector p = v->getPosition();
    v->setPosition(zv_Vector(p.x, p.y * 0.5, p.y * std::sqrt(0.75)));
  };
  struct Step {
    const char* what;
    std::function<void()> edit;
  };
  const Step steps[] = {
      {"first frame", [] {}},
      {"loop's one half", [&] { dart->setOneHalf(hb); }},
      {"half's next", [&] { hb->setNext(hd); }},
      {"half's next back", [&] { hb->setNext(hc); }},
      {"half's vertex", [&] { hc->setVertex(squareCorner); }},
      {"half's vertex back", [&] { hc->setVertex(c); }},
      {"half re-initialised", [&] { ha->init(ha->getID()); }},
      {"half relinked",
       [&] {
         ha->setVertex(a);
         ha->setNext(hb);
         ha->setPrev(hd);
         ha->setParentEdge(edgeA);
         ha->setParentLoop(dart);
       }},
      {"loop's one half back", [&] { dart->setOneHalf(ha); }},
      {"tessellation on", [&] { dart->setTesselateMode(true); }},
      {"tessellation indices written", [&] { dart->getTesselateIndex().resize(3); }},
      {"tessellation made", [&] { dart->MakeTesselateData(); }},
      {"tessellation vertices written",
       [&] { dart->getTesselateVertex()[placeOf(c)] = squareCorner; }},
      {"normal dropped", [&] { dart->invalidateNormal(); }},
      {"position handed out", [&] { *d->getPositionPtr() = zv_Vector(0, 150, 0); }},
      {"corners moved", [&] {
         for (zv_Vertex* v : {a, b, c, d}) turn(v);
       }},
      {"normal computed", [&] { EXPECT_TRUE(dart->SetNormal()); }},
      {"loop re-initialised", [&] { dart->init(dart->getID()); }},
  };
  const int count = static_cast<int>(sizeof(steps) / sizeof(steps[0]));
  std::vector<zvtest::Pixels> frames;
  zvtest::ReportCapture reports;  // the re-initialised loop has no normal
  // Frame 2i after step i, frame 2i + 1 from a copy made anew.
  ASSERT_TRUE(s.drawFrames(
      2 * count,
      [&](int i) {
        if (i % 2 == 0) {
          steps[i / 2].edit();
        } else {
          solid.getDrawCopy() = zv_DrawCopy();
        }
      },
      &frames));
  EXPECT_EQ(reports.text(), zvtest::fullReport("zv_Loop", "getNormal", 1, "Normal Vector Error."));
  for (int i = 0; i < count; ++i) {
    const zvtest::Pixels& shown = frames[static_cast<size_t>(2 * i)];
    EXPECT_EQ(differingPixels(shown, frames[static_cast<size_t>(2 * i + 1)]), 0) << steps[i].what;
    if (i > 0) {
      EXPECT_GT(differingPixels(shown, frames[static_cast<size_t>(2 * i - 1)]), 0)
          << steps[i].what << " changed nothing";
    }
  }
}
