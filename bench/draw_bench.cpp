// Frames of a lit sphere at 960 x 544 drawn through the graphics engine and
// by bare OpenGL loops over the same triangles, in one GL window (Xvfb or a
// real display; without a display every benchmark is skipped with a
// message). Each frame ends with glFinish, so its time includes the
// rasterisation. Every engine benchmark alternates its frames with those of
// its bare counterpart, five pairs an iteration; the time shown is the
// engine's per frame (the CPU column covers an iteration's ten frames),
// raw_ms the median bare frame, x_raw the median engine frame over the
// median bare frame and extra_us their difference:
//   Smooth_vs_Arrays     face set, smooth, vertex arrays / glDrawElements
//                        over the face set's own arrays
//   Flat_vs_Immediate    face set, flat / one glBegin block of a face
//                        normal and three vertices per triangle
//   Solid_vs_Immediate   the same triangles as a solid, flat / the same block
//   Solid_OtherEdited    the solid drawn flat while another solid, in no
//                        scene, has one vertex moved before every frame /
//                        the solid drawn flat alone; x_alone is the ratio
//                        (raw_ms, extra_us read alone_ms, extra_us)
//   Empty_vs_Clear       an empty scene / a bare clear of the same buffers
//   Pick                 a 5-pixel pick at the sphere's centre
// The argument d is the sphere's divide: 16 d^2 - 8 d triangles, 1520 at
// d = 10, 99224 at 79, 998000 at 250. At d = 10 the frame's fixed costs
// dominate (the bare loop sets its whole state every frame). From 10^5
// triangles on, the face sets, flat and smooth, and the solid drawn flat
// (sent from its copy of plain triangles) come within a few per cent of
// the bare loops; an empty frame costs a few microseconds more than a bare
// clear. Another solid's edit leaves the flat solid's copy alone, so its
// frames stay within a few per cent of those drawn alone. Single figures move by 5 to 10 % from run to run on a loaded
// machine, those at d = 10 by more.
#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene/zv_DisplayLink.h"
#include "render/zv_GraphicsEngine.h"
#include "shape/zv_IndexFaceSet.h"
#include "scene/zv_Light.h"
#include "scene/zv_Model.h"
#include "scene/zv_PickData.h"
#include "scene/zv_Scene.h"
#include "solid/zv_Solid.h"
#include "bench_display.h"
#include "bench_medians.h"

namespace {

constexpr int kWidth = 960;
// Each iteration of a paired benchmark draws this many frames of each kind,
// so that every median is taken over at least that many; the benchmark
// runs for at least kPairedSeconds of engine frames (its minimum time is of
// the manual time, one engine frame per iteration's pair count).
constexpr int kPairsPerIteration = 5;
constexpr double kPairedSeconds = 1.0;
constexpr int kHeight = 544;

class BenchWindow : public Fl_Gl_Window {
public:
  BenchWindow() : Fl_Gl_Window(kWidth, kHeight, "zv draw bench") {
    mode(FL_RGB | FL_DOUBLE | FL_DEPTH);
  }
  void draw() override { drawn = true; }
  bool drawn = false;
};

// The one window, shown once; its context is made current for each
// benchmark. Null without a display.
BenchWindow* window() {
  static BenchWindow* w = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (zv_BenchHasDisplay()) {
      w = new BenchWindow();
      w->end();
      w->show();
      for (int i = 0; i < 300 && !w->drawn; ++i) Fl::wait(0.01);
      w->make_current();
      zv_GraphicsEngine::initGLState();
    }
  }
  if (w) w->make_current();
  return w;
}

// The scene: a sphere of radius 30 at the origin, the camera at
// (0, 0, 100), one parallel light; faces only.
struct SphereScene {
  explicit SphereScene(int divide) : model(&sphere), lightModel(&light) {
    sphere.makeSphere(divide, 30);
    sphere.updateVertexNormals();
    zv_Material surface;
    surface.setAmbient(0.2f, 0.2f, 0.2f);
    surface.setDiffuse(0.8f, 0.3f, 0.3f);
    model.setMaterial(surface);
    model.setPickMode(true);
    zv_Material white;
    white.setDiffuse(1.f, 1.f, 1.f);
    lightModel.setMaterial(white);
    lightModel.glVec(-1, -1, -1);
    scene.addModel(&model);
    scene.addModel(&lightModel);
    scene.getCamera()->glMoveTo(0, 0, 100);
  }
  // The same triangles as a solid, built on first use.
  zv_Solid& solid() {
    if (!solidShape) {
      solidShape = std::make_unique<zv_Solid>();
      sphere.putSolid(solidShape.get());
    }
    return *solidShape;
  }

  zv_IndexFaceSet sphere;
  zv_Light light{ZV_LIGHT_PARALLEL};
  zv_Model model;
  zv_Model lightModel;
  zv_Scene scene;
  std::unique_ptr<zv_Solid> solidShape;
};

SphereScene& sphereOf(int divide) {
  static std::map<int, std::unique_ptr<SphereScene>> scenes;
  std::unique_ptr<SphereScene>& s = scenes[divide];
  if (!s) s = std::make_unique<SphereScene>(divide);
  return *s;
}

// One engine for every benchmark, as one view has: the projection is then
// applied only when the scene changes.
zv_GraphicsEngine& engineFor(zv_DisplayLink* link) {
  static zv_GraphicsEngine* engine = nullptr;
  if (!engine) {
    engine = new zv_GraphicsEngine();
    engine->init(kWidth, kHeight);
  }
  engine->setScene(link);
  return *engine;
}

// Frames of the engine and of its bare counterpart, alternately, so that a
// change of the machine's load touches both alike: the benchmark's time is
// the engine's mean frame; raw_ms is the median bare frame, x_raw the
// median engine frame over the median bare frame (a frame slowed by another
// process moves a median little where it would move a sum a lot) and
// extra_us the difference of the two medians.
using zvbench::median;

// The counterpart's counters are named after it (raw_ms, x_raw).
template <typename Engine, typename Raw>
void timePaired(benchmark::State& state, Engine engineFrame, Raw rawFrame,
                const std::string& counterpart = "raw") {
  using Clock = std::chrono::steady_clock;
  engineFrame();  // warm: uploads, normals, draw lists, tessellation, copies
  rawFrame();
  glFinish();
  std::vector<double> engineSeconds;
  std::vector<double> rawSeconds;
  for (auto _ : state) {
    double seconds = 0;
    for (int i = 0; i < kPairsPerIteration; ++i) {
      auto start = Clock::now();
      rawFrame();
      glFinish();
      rawSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      start = Clock::now();
      engineFrame();
      glFinish();
      engineSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      seconds += engineSeconds.back();
    }
    state.SetIterationTime(seconds / kPairsPerIteration);
  }
  const double raw = median(rawSeconds);
  const double engine = median(engineSeconds);
  if (raw <= 0) return;
  state.counters["frames"] = static_cast<double>(engineSeconds.size());
  state.counters[counterpart + "_ms"] = raw * 1e3;
  state.counters["x_" + counterpart] = engine / raw;
  state.counters["extra_us"] = (engine - raw) * 1e6;
}

// The fixed-function state the engine sets for this scene, by hand. The
// matrices are pushed here and popped by rawFrameEnd: the engine keeps its
// projection from frame to frame, as a view's context holds it, and must
// not find the bare loop's there.
void rawFrameSetUp(const SphereScene& s) {
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluPerspective(40, static_cast<double>(kWidth) / kHeight, 1, 6000);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslated(0, 0, -100);
  const auto rgba = [](const zv_Color* c, GLfloat out[4]) {
    out[0] = c->getR();
    out[1] = c->getG();
    out[2] = c->getB();
    out[3] = c->getA();
  };
  GLfloat c[4];
  const zv_Material* light = s.lightModel.getMaterial();
  rgba(light->getAmbient(), c);
  glLightfv(GL_LIGHT0, GL_AMBIENT, c);
  rgba(light->getDiffuse(), c);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, c);
  rgba(light->getSpecular(), c);
  glLightfv(GL_LIGHT0, GL_SPECULAR, c);
  const zv_Vector d = s.lightModel.getWorldVec();
  const GLfloat position[4] = {static_cast<GLfloat>(-d.x), static_cast<GLfloat>(-d.y),
                               static_cast<GLfloat>(-d.z), 0};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHTING);
  const zv_Material* m = s.model.getMaterial();
  rgba(m->getAmbient(), c);
  glMaterialfv(GL_FRONT, GL_AMBIENT, c);
  rgba(m->getDiffuse(), c);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, c);
  rgba(m->getSpecular(), c);
  glMaterialfv(GL_FRONT, GL_SPECULAR, c);
  rgba(m->getEmission(), c);
  glMaterialfv(GL_FRONT, GL_EMISSION, c);
  const GLfloat shininess = m->getShininess();
  glMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
}

void rawFrameEnd() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glFlush();
}

// glDrawElements over the face set's own arrays.
void rawArrays(const SphereScene& s) {
  const zv_IndexFaceSet& set = s.sphere;
  rawFrameSetUp(s);
  glShadeModel(GL_SMOOTH);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, set.getPositions().data());
  glNormalPointer(GL_FLOAT, 0, set.getVertexNormals().data());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(set.getFaceIndices().size()), GL_UNSIGNED_INT,
                 set.getFaceIndices().data());
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  rawFrameEnd();
}

// One glBegin block: per face its normal and its three vertices.
void rawImmediate(const SphereScene& s) {
  const zv_IndexFaceSet& set = s.sphere;
  rawFrameSetUp(s);
  glShadeModel(GL_FLAT);
  const zv_FVector* positions = set.getPositions().data();
  const zv_FVector* normals = set.getFaceNormals().data();
  const std::uint32_t* index = set.getFaceIndices().data();
  glBegin(GL_TRIANGLES);
  for (int f = 0; f < set.getFaceSize(); ++f) {
    glNormal3fv(&normals[f].x);
    glVertex3fv(&positions[index[0]].x);
    glVertex3fv(&positions[index[1]].x);
    glVertex3fv(&positions[index[2]].x);
    index += 3;
  }
  glEnd();
  rawFrameEnd();
}

bool skipWithoutDisplay(benchmark::State& state) {
  if (window()) return false;
  state.SkipWithError("no X display: run under Xvfb or set DISPLAY");
  return true;
}

// The engine drawing the sphere's model as the given shape and mode, paired
// with a bare loop.
template <typename Raw>
void engineFrames(benchmark::State& state, bool smooth, bool asSolid, Raw raw) {
  if (skipWithoutDisplay(state)) return;
  SphereScene& s = sphereOf(static_cast<int>(state.range(0)));
  s.sphere.updateFaceNormals();
  s.model.setShape(asSolid ? static_cast<zv_Shape*>(s.solid().getParserData()) : &s.sphere);
  s.model.setSmoothMode(smooth);
  zv_GraphicsEngine& engine = engineFor(&s.scene);
  timePaired(
      state, [&] { engine.drawMono(false); }, [&] { raw(s); });
  state.counters["triangles"] = s.sphere.getFaceSize();
  s.model.setShape(&s.sphere);
  s.model.setSmoothMode(false);
}

void BM_Smooth_vs_Arrays(benchmark::State& state) { engineFrames(state, true, false, rawArrays); }
void BM_Flat_vs_Immediate(benchmark::State& state) {
  engineFrames(state, false, false, rawImmediate);
}
void BM_Solid_vs_Immediate(benchmark::State& state) {
  engineFrames(state, false, true, rawImmediate);
}

// The solid drawn flat, each frame after one vertex of another solid (a
// block in no scene) was moved, paired with its frames alone: the other
// solid's edit must not make the drawn one rebuild its flat triangles.
void BM_Solid_OtherEdited(benchmark::State& state) {
  if (skipWithoutDisplay(state)) return;
  SphereScene& s = sphereOf(static_cast<int>(state.range(0)));
  s.model.setShape(s.solid().getParserData());
  s.model.setSmoothMode(false);
  zv_Solid other;
  other.makeBlock(10, 10, 10);
  zv_Vertex* moved = other.getVertex(1);
  const zv_Vector home = moved->getPosition();
  int frame = 0;
  zv_GraphicsEngine& engine = engineFor(&s.scene);
  timePaired(
      state,
      [&] {
        other.moveVertex(moved, home + zv_Vector(0, 0, (++frame % 2) * 0.5));
        engine.drawMono(false);
      },
      [&] { engine.drawMono(false); }, "alone");
  state.counters["triangles"] = s.sphere.getFaceSize();
  s.model.setShape(&s.sphere);
}

// An empty scene against a bare clear of the same buffers.
void BM_Empty_vs_Clear(benchmark::State& state) {
  if (skipWithoutDisplay(state)) return;
  zv_Scene scene;
  zv_GraphicsEngine& engine = engineFor(&scene);
  timePaired(
      state, [&] { engine.drawMono(false); },
      [] {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFlush();
      });
  engine.setScene(nullptr);
}

void BM_Pick(benchmark::State& state) {
  if (skipWithoutDisplay(state)) return;
  SphereScene& s = sphereOf(static_cast<int>(state.range(0)));
  zv_GraphicsEngine& engine = engineFor(&s.scene);
  zv_PickData hits;
  engine.pick(&hits, 5, kWidth / 2, kHeight / 2);
  for (auto _ : state) engine.pick(&hits, 5, kWidth / 2, kHeight / 2);
  state.counters["hits"] = hits.getSize();
}

}  // namespace

BENCHMARK(BM_Empty_vs_Clear)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_Smooth_vs_Arrays)
    ->ArgName("d")
    ->Arg(10)
    ->Arg(79)
    ->Arg(250)
    ->MinTime(kPairedSeconds / kPairsPerIteration)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_Flat_vs_Immediate)
    ->ArgName("d")
    ->Arg(10)
    ->Arg(79)
    ->Arg(250)
    ->MinTime(kPairedSeconds / kPairsPerIteration)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_Solid_vs_Immediate)
    ->ArgName("d")
    ->Arg(10)
    ->Arg(79)
    ->Arg(250)
    ->MinTime(kPairedSeconds / kPairsPerIteration)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_Solid_OtherEdited)
    ->ArgName("d")
    ->Arg(79)
    ->Arg(250)
    ->MinTime(kPairedSeconds / kPairsPerIteration)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_Pick)->ArgName("d")->Arg(10)->Arg(250)->Unit(benchmark::kMillisecond)->UseRealTime();
