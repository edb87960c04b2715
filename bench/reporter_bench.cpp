#include <benchmark/benchmark.h>

#include "base/zv_ErrorQueue.h"

// The silent mode is the default: a report there should cost next to nothing.
static void BM_ReportErrorSilent(benchmark::State& state) {
  zv_SetErrorMode(ZV_ERR_NONE);
  for (auto _ : state) zv_ReportError("zv_Vector", "normalize", 1, "Zero Vector Error.");
}
BENCHMARK(BM_ReportErrorSilent);

// Queue and drain without writing anything.
static void BM_ReportErrorQueued(benchmark::State& state) {
  zv_SetErrorMode(12);
  for (auto _ : state) {
    zv_ReportError("zv_Vector", "normalize", 1, "Zero Vector Error.");
    zv_FlushOneError();
  }
  zv_SetErrorMode(ZV_ERR_NONE);
}
BENCHMARK(BM_ReportErrorQueued);

static void BM_StrPrintf(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(zv_StrPrintf("v[%d] = %g %g %g", 3, 1.0, 2.5, -3.25));
}
BENCHMARK(BM_StrPrintf);
