// The cost of destroying images whose textures are registered, per image, in
// one GL context of a small FLTK GL window (Xvfb or a real display; without
// a display the benchmark is skipped with a message).
//   DestroyUploaded/n   n images, each given a 1 x 1 GL texture entered in
//                       the registry as the texture drawer enters its
//                       uploads, then destroyed one after another; only the
//                       destruction is timed. per_image_us is the wall time
//                       per image, cpu_per_image_us the process's CPU time
//                       per image. Each run is followed by a bare one: as
//                       many images and textures, not registered, each
//                       texture deleted beside its image; bare_cpu_us is its
//                       CPU time per image, x_bare_cpu the ratio.
// The images have no pixel store (10^5 stores of 64 x 64 would take 1.6 GB),
// which changes nothing on the release path: each destruction finds the
// image's slot without a search, deletes its one texture in its own context
// and frees the slot. So the cost per image stays near 1 us from 10^3 to
// 10^5 images, some 30 to 40 % above the bare loop's at every n (while
// every destruction searched the registry it grew with n: 3, 6 and 55 us).
// What grows a little from 10^3 to 10^4 in both is the memory traffic of
// freeing that many blocks and textures.
#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "render/zv_GL.h"
#include "image/zv_Image.h"
#include "render/zv_TextureDraw.h"
#include "bench_display.h"

namespace {

class ContextWindow : public Fl_Gl_Window {
public:
  ContextWindow() : Fl_Gl_Window(16, 16, "zv texture release bench") {}
  void draw() override { drawn = true; }
  bool drawn = false;
};

// Shown once and new to the registry; null without a display.
ContextWindow* window() {
  static ContextWindow* w = [] () -> ContextWindow* {
    if (!zv_BenchHasDisplay()) return nullptr;
    auto* made = new ContextWindow();
    made->end();
    made->show();
    for (int i = 0; i < 300 && !made->drawn; ++i) Fl::wait(0.01);
    made->make_current();
    zv_TextureDraw::beginContext(0);
    return made;
  }();
  return w;
}

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

struct Uploaded {
  std::vector<std::unique_ptr<zv_Image>> images;
  std::vector<GLuint> names;
};

// n images with a 1 x 1 texture each, entered in the registry or not.
Uploaded upload(std::size_t n, bool registered) {
  static const unsigned char pixel[4] = {255, 255, 255, 255};
  Uploaded u;
  u.images.resize(n);
  u.names.resize(n);
  glGenTextures(static_cast<GLsizei>(n), u.names.data());
  for (std::size_t i = 0; i < n; ++i) {
    u.images[i] = std::make_unique<zv_Image>();
    glBindTexture(GL_TEXTURE_2D, u.names[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    if (registered) {
      u.images[i]->setTextureID(static_cast<int>(u.names[i]));
      zv_TextureDraw::registerTexture(u.names[i], u.images[i].get());
    }
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return u;
}

struct Cost {
  double wall = 0;
  double cpu = 0;
};

// Destroys the images; without the registry, deletes their textures beside.
Cost destroy(Uploaded& u, bool registered) {
  const double cpuStart = cpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < u.images.size(); ++i) {
    if (!registered) glDeleteTextures(1, &u.names[i]);
    u.images[i].reset();
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  return {wall.count(), cpuSeconds() - cpuStart};
}

void DestroyUploaded(benchmark::State& state) {
  ContextWindow* w = window();
  if (!w) {
    state.SkipWithError("no display");
    return;
  }
  w->make_current();
  const auto n = static_cast<std::size_t>(state.range(0));
  Cost registry;
  Cost bare;
  for (auto _ : state) {
    Uploaded u = upload(n, true);
    const Cost c = destroy(u, true);
    registry.wall += c.wall;
    registry.cpu += c.cpu;
    state.SetIterationTime(c.wall);
    Uploaded b = upload(n, false);
    const Cost d = destroy(b, false);
    bare.wall += d.wall;
    bare.cpu += d.cpu;
  }
  zv_TextureDraw::clearTextureMemory();
  const double perImage = 1e6 / (static_cast<double>(n) * state.iterations());
  state.counters["per_image_us"] = registry.wall * perImage;
  state.counters["cpu_per_image_us"] = registry.cpu * perImage;
  state.counters["bare_cpu_us"] = bare.cpu * perImage;
  state.counters["x_bare_cpu"] = registry.cpu / bare.cpu;
}

}  // namespace

BENCHMARK(DestroyUploaded)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
