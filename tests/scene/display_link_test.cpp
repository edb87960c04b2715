/*
 * Checks how a display link and the scene built on it hold what is to be drawn: models, lights,
 * overlays, cameras and projections. A link holds models by pointer and never owns them, but takes
 * its own copy of a projection, so the tests compare models by address and projections by their
 * values. Objects mostly live on the stack; those whose end is itself under test are made with new
 * and deleted while the other side is still alive. The last test turns to background, blending and
 * fog, where reading the change flag also clears it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "scene/zv_DisplayLink.h"
#include "scene/zv_Light.h"
#include "scene/zv_Model.h"
#include "scene/zv_Scene.h"

namespace {

// Copies a list into a vector, so that one comparison checks both the members and their order.
std::vector<zv_Model*> items(const zv_ModelList& list) { return {list.begin(), list.end()}; }

}  // namespace

// Re-run in a fresh process, so that no display link was made before.
TEST(DisplayLinkDeathTest, IdsStartAtOneAndAreReused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child process can report only through its exit code, so each check feeds into it. The
  // scene draws its id from the same numbering as a plain link. With 1 and 2 taken and 1 given
  // back, the third object gets 1 again, and the fourth gets 3 because the scene still holds 2.
  EXPECT_EXIT(
      {
        auto* first = new zv_DisplayLink;
        zv_Scene second;
        const bool fresh = first->getDisplayID() == 1 && second.getDisplayID() == 2;
        delete first;
        zv_DisplayLink third;
        zv_DisplayLink fourth;
        std::exit(fresh && third.getDisplayID() == 1 && fourth.getDisplayID() == 3 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(DisplayLink, Defaults) {
  zv_DisplayLink link;
  EXPECT_EQ(link.getObjectType(), 3);
  EXPECT_TRUE(link.getModelList().empty());
  EXPECT_TRUE(link.getLightList().empty());
  EXPECT_TRUE(link.getOverlayList().empty());
  EXPECT_EQ(link.getChangeCount(), 0);
  ASSERT_NE(link.getCamera(), nullptr);
  EXPECT_EQ(link.getCamera()->getShape(), nullptr);
  EXPECT_EQ(link.getCamera()->getDrawMode(), 0);
  const auto* p = dynamic_cast<const zv_Perspective*>(link.getProjection());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getFovy(), 0.6981317007977318);
  EXPECT_EQ(p->getNear(), 1);
  EXPECT_EQ(p->getFar(), 6000);
  // An eye without a projection of its own shares the link's, down to the same pointer. There is
  // no such fallback for a stereo camera, which stays null.
  for (int eye : {0, 1}) {
    EXPECT_EQ(link.getStereoCamera(eye), nullptr);
    EXPECT_EQ(link.getStereoProjection(eye), link.getProjection());
  }
  // An eye number other than 0 and 1 gives null, not the shared projection.
  EXPECT_EQ(link.getStereoProjection(2), nullptr);
  EXPECT_TRUE(link.getStereoOverlayMode());
}

TEST(DisplayLink, ListsKeepOneEntryAndSortLights) {
  zv_DisplayLink link;
  zv_Light light(ZV_LIGHT_PARALLEL);
  zv_Model a, b, lamp(&light);
  link.addModel(&a);
  link.addModel(&b);
  // Adding a model that is already listed moves it to the end: a, b and then a again gives b, a.
  // Null is ignored.
  link.addModel(&a);
  link.addModel(nullptr);
  EXPECT_EQ(items(link.getModelList()), (std::vector<zv_Model*>{&b, &a}));
  // A model that holds a light goes to the light list instead, so the model list stays at two
  // entries.
  link.addModel(&lamp);
  EXPECT_EQ(items(link.getLightList()), std::vector<zv_Model*>{&lamp});
  EXPECT_EQ(link.getModelList().size(), 2u);

  // The overlay list takes neither a light's model nor null.
  link.addOverlayModel(&lamp);
  link.addOverlayModel(nullptr);
  EXPECT_TRUE(link.getOverlayList().empty());
  link.addOverlayModel(&b);
  link.addOverlayModel(&a);
  link.addOverlayModel(&b);
  EXPECT_EQ(items(link.getOverlayList()), (std::vector<zv_Model*>{&a, &b}));

  // The same call takes a light's model out of the light list, so callers need not know which list
  // it went to.
  link.removeModel(&lamp);
  link.removeModel(&a);
  EXPECT_TRUE(link.getLightList().empty());
  EXPECT_EQ(items(link.getModelList()), std::vector<zv_Model*>{&b});
  EXPECT_EQ(link.getOverlayList().size(), 2u);  // removeModel leaves overlays
  link.removeOverlayModel(&a);
  EXPECT_EQ(items(link.getOverlayList()), std::vector<zv_Model*>{&b});

  link.addModel(&lamp);
  // Empties the model and light lists together; overlays have their own clear.
  link.clearModels();
  EXPECT_TRUE(link.getModelList().empty());
  EXPECT_TRUE(link.getLightList().empty());
  EXPECT_EQ(link.getOverlayList().size(), 1u);
  link.clearOverlayModels();
  EXPECT_TRUE(link.getOverlayList().empty());
}

TEST(DisplayLink, ProjectionsAreCopied) {
  zv_DisplayLink link;
  zv_Perspective mine(1.0, 2.0, 300.0);
  link.setProjection(&mine);
  EXPECT_EQ(link.getChangeCount(), 1);
  // Changed after the call, to show that the link's copy keeps 1.0.
  mine.setFovy(0.5);
  const auto* p = dynamic_cast<const zv_Perspective*>(link.getProjection());
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p, &mine);
  EXPECT_EQ(p->getFovy(), 1.0);
  EXPECT_EQ(p->getFar(), 300.0);

  zv_Ortho ortho(-1, 1, -2, 2, 0, 50);
  link.setProjection(&ortho);
  EXPECT_EQ(link.getChangeCount(), 2);
  EXPECT_EQ(link.getProjection()->getMode(), 3);
  EXPECT_EQ(dynamic_cast<const zv_Ortho*>(link.getProjection())->getTop(), 2);

  // Mode 0 and a mode that its class cannot carry count a change only.
  zv_ProjectBase none;
  // Its mode says frustum but the object is only the base class, so there are no frustum values to
  // copy.
  zv_ProjectBase claimsFrustum(ZV_PROJECT_FRUSTUM);
  link.setProjection(&none);
  link.setProjection(&claimsFrustum);
  // Null is not even counted: the two calls before it take the count from 2 to 4, and the ortho
  // projection stays.
  link.setProjection(nullptr);
  EXPECT_EQ(link.getChangeCount(), 4);
  EXPECT_EQ(link.getProjection()->getMode(), 3);

  zv_Frustum frustum(-3, 3, -3, 3, 1, 9);
  // Setting one eye does not touch the change count, and eye number 5 is ignored.
  link.setStereoProjection(1, &frustum);
  link.setStereoProjection(5, &frustum);
  EXPECT_EQ(link.getChangeCount(), 4);
  ASSERT_EQ(link.getStereoProjection(1)->getMode(), 2);
  EXPECT_EQ(dynamic_cast<const zv_Frustum*>(link.getStereoProjection(1))->getFar(), 9);
  EXPECT_EQ(link.getStereoProjection(0)->getMode(), 1);  // the perspective it started with
  // Null drops the eye's own projection, and it then shares the link's current one, here the
  // ortho.
  link.setStereoProjection(0, nullptr);
  EXPECT_EQ(link.getStereoProjection(0), link.getProjection());
}

TEST(DisplayLink, ClearDisplayRestoresDefaults) {
  zv_DisplayLink link;
  // Kept to show later that the link goes back to this very camera, not to a new one.
  zv_Model* const defaultCamera = link.getCamera();
  zv_Model cam, left, m, o;
  link.setCamera(&cam);
  EXPECT_EQ(link.getCamera(), &cam);
  link.setStereoCamera(0, &left);
  link.setStereoCamera(2, &left);
  EXPECT_EQ(link.getStereoCamera(0), &left);
  EXPECT_EQ(link.getStereoCamera(2), nullptr);
  link.addModel(&m);
  link.addOverlayModel(&o);
  zv_Ortho ortho;
  link.setProjection(&ortho);
  link.setStereoOverlayMode(false);

  link.clearDisplay();
  EXPECT_EQ(link.getCamera(), defaultCamera);
  EXPECT_TRUE(link.getModelList().empty());
  EXPECT_TRUE(link.getOverlayList().empty());
  // One of the two changes is from setProjection, so cameras, models and overlays do not each add
  // to the count.
  EXPECT_EQ(link.getChangeCount(), 2);
  EXPECT_EQ(link.getProjection()->getMode(), 1);
  for (int eye : {0, 1}) {
    EXPECT_EQ(link.getStereoCamera(eye), nullptr);
    EXPECT_EQ(link.getStereoProjection(eye), link.getProjection());
  }
  // The one setting here that clearDisplay leaves alone: it stays false although a new link starts
  // with true.
  EXPECT_FALSE(link.getStereoOverlayMode());

  link.setCamera(&cam);
  // Null is the way back to the link's own camera, so getCamera does not become null.
  link.setCamera(nullptr);
  EXPECT_EQ(link.getCamera(), defaultCamera);
  link.setStereoCamera(1, &left);
  link.clearStereo();
  EXPECT_EQ(link.getStereoCamera(1), nullptr);
}

// A model destroyed while a display link refers to it leaves the lists and
// the camera roles; the sanitizer build checks that nothing reads it after.
TEST(DisplayLink, DestroyedModelsLeave) {
  zv_DisplayLink link;
  zv_Model* const defaultCamera = link.getCamera();
  zv_Scene scene;
  zv_Light light(ZV_LIGHT_POINT);
  zv_Model keep;
  // These three are on the heap so that they can end before the link and the scene. m sits in
  // both, so its destructor has to reach more than one display link.
  auto* m = new zv_Model;
  auto* lamp = new zv_Model(&light);
  auto* cam = new zv_Model;
  link.addModel(&keep);
  link.addModel(m);
  link.addOverlayModel(m);
  link.addModel(lamp);
  scene.addModel(m);
  link.setCamera(cam);
  link.setStereoCamera(0, cam);
  scene.setStereoCamera(1, m);
  delete m;
  delete lamp;
  delete cam;
  EXPECT_EQ(items(link.getModelList()), std::vector<zv_Model*>{&keep});
  EXPECT_TRUE(link.getOverlayList().empty());
  EXPECT_TRUE(link.getLightList().empty());
  // The main camera falls back to the link's own, while a stereo camera falls back to null.
  EXPECT_EQ(link.getCamera(), defaultCamera);
  EXPECT_EQ(link.getStereoCamera(0), nullptr);
  EXPECT_TRUE(scene.getModelList().empty());
  EXPECT_EQ(scene.getStereoCamera(1), nullptr);

  // And a display link destroyed first leaves its models nothing to call.
  auto* shortLived = new zv_DisplayLink;
  // Outlives the link: its destructor runs at the end of the test and must not call the deleted
  // link.
  zv_Model survivor;
  shortLived->addModel(&survivor);
  shortLived->setCamera(&survivor);
  delete shortLived;
}

// A model removed from one role but still in another stays known to the link.
TEST(DisplayLink, ModelInSeveralRolesStaysTracked) {
  zv_DisplayLink link;
  auto* m = new zv_Model;
  link.addModel(m);
  link.addOverlayModel(m);
  link.setCamera(m);
  // Each of these three calls ends or clears one role while the overlay role remains. If one of
  // them made the link forget m, the delete below would leave a dangling pointer in the overlay
  // list.
  link.removeModel(m);
  link.clearModels();
  link.setCamera(nullptr);
  EXPECT_EQ(link.getOverlayList().size(), 1u);
  delete m;
  EXPECT_TRUE(link.getOverlayList().empty());
}

TEST(Scene, DefaultsAndFog) {
  zv_Scene scene;
  EXPECT_EQ(scene.getObjectType(), 4);
  EXPECT_EQ(scene.getBGColor(), zv_Color(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(scene.getBGColor().getA(), 1.0f);
  EXPECT_FALSE(scene.getBlendMode());
  scene.setBGColor(0.3f, 0.6f, 0.8f);
  EXPECT_EQ(scene.getBGColor(), zv_Color(0.3f, 0.6f, 0.8f));
  scene.setBlendMode(true);
  EXPECT_TRUE(scene.getBlendMode());
  // Without an argument the call turns blending off.
  scene.setBlendMode();
  EXPECT_FALSE(scene.getBlendMode());

  EXPECT_EQ(scene.getFogMode(), 3);
  EXPECT_EQ(scene.getFogOption(), 2);
  EXPECT_EQ(scene.getFogStart(), 1.0);
  EXPECT_EQ(scene.getFogEnd(), 5.0);
  EXPECT_EQ(scene.getFogDensity(), 0.35);
  EXPECT_EQ(scene.getFogColor(), zv_Color(0.5f, 0.5f, 0.5f));
  // Reading the flag clears it, so the second read gives false. A new scene starts with it set.
  EXPECT_TRUE(scene.getFogChangeStatus());
  EXPECT_FALSE(scene.getFogChangeStatus());
  scene.setFogMode(0);
  EXPECT_TRUE(scene.getFogChangeStatus());
  EXPECT_FALSE(scene.getFogChangeStatus());
  // Fog values are stored as given, with no clamping of negative or huge ones and no check of the
  // option.
  scene.setFogRange(-3, 1e9);
  scene.setFogDensity(-1);
  scene.setFogOption(7);
  EXPECT_EQ(scene.getFogStart(), -3);
  EXPECT_EQ(scene.getFogEnd(), 1e9);
  EXPECT_EQ(scene.getFogDensity(), -1);
  EXPECT_EQ(scene.getFogOption(), 7);
  EXPECT_TRUE(scene.getFogChangeStatus());
  scene.setFogColor(0.1, 0.2, 0.3, 0.4);
  EXPECT_TRUE(scene.getFogChangeStatus());
  zv_Color c = scene.getFogColor();
  EXPECT_FLOAT_EQ(c.getA(), 0.4f);
  scene.setFogColor(zv_Color(1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(scene.getFogChangeStatus());
  EXPECT_EQ(scene.getFogColor(), zv_Color(1.0f, 0.0f, 0.0f));
}
