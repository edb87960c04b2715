// Scene-graph bookkeeping, per operation (items/s are operations/s), at
// 10^3, 10^4 and 10^5 models:
// - BM_DisplayLinkAddRemove/n: n models added to a display link, then removed
//   last first (the order that makes a list searched from its front pay the
//   whole list).
// - BM_ChainReparent/n: n models linked into one chain (each attached under
//   the previous one, keeping local placements), then taken apart from the
//   bottom.
// - BM_ReparentKeepWorld/n: among n top-level models, one model after the
//   other is attached under its neighbour and detached again, both keeping
//   the world placement (the depth stays 2).
// - BM_WorldMatrixAtDepth/d: the world matrix of the last model of a chain
//   of d models.
// The first three do not grow with n as a scan would (that would make each
// operation at 10^5 a hundred times dearer than at 10^3): on a quiet machine
// their rates at 10^3 and 10^4 agree within about 20 %; at 10^5, where the
// models and indexes no longer fit the caches, they fall to between a third
// and four fifths of the rate at 10^3. The last grows linearly with d.
#include <benchmark/benchmark.h>

#include <vector>

#include "scene/zv_DisplayLink.h"
#include "scene/zv_Model.h"

static void BM_DisplayLinkAddRemove(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<zv_Model> models(n);
  zv_DisplayLink link;
  for (auto _ : state) {
    for (zv_Model& m : models) link.addModel(&m);
    // Last first: a list searched from its front would pay the whole list.
    for (auto m = models.rbegin(); m != models.rend(); ++m) link.removeModel(&*m);
    benchmark::DoNotOptimize(link.getModelList().size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2 * state.range(0));
}
BENCHMARK(BM_DisplayLinkAddRemove)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

static void BM_ChainReparent(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<zv_Model> models(n);
  for (zv_Model& m : models) m.getParentModel();  // every model gets its node first
  for (auto _ : state) {
    for (size_t i = 1; i < n; ++i) models[i].attachParent(&models[i - 1], false);
    for (size_t i = n - 1; i > 0; --i) models[i].detachParent(false);
    benchmark::DoNotOptimize(models[0].nextChild(nullptr));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2 * (state.range(0) - 1));
}
BENCHMARK(BM_ChainReparent)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_ReparentKeepWorld(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<zv_Model> models(n);
  for (size_t i = 0; i < n; ++i) {
    models[i].glMoveTo(static_cast<double>(i), 0, 0);
    models[i].glAngle(0.001 * static_cast<double>(i), 0.2, 0);
    models[i].getParentModel();
  }
  for (auto _ : state) {
    for (size_t i = 1; i < n; ++i) {
      models[i].attachParent(&models[i - 1], true);
      models[i].detachParent(true);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2 * (state.range(0) - 1));
}
BENCHMARK(BM_ReparentKeepWorld)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_WorldMatrixAtDepth(benchmark::State& state) {
  const auto d = static_cast<size_t>(state.range(0));
  std::vector<zv_Model> chain(d);
  for (size_t i = 1; i < d; ++i) {
    chain[i].glMoveTo(0, 1, 0);
    chain[i].glAngle(0.01, 0, 0);
    chain[i].attachParent(&chain[i - 1], false);
  }
  for (auto _ : state) benchmark::DoNotOptimize(chain.back().getWorldMatrix());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WorldMatrixAtDepth)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
