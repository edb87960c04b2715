#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "zv_Operation.h"

namespace {

// A closed torus of side x side quads built straight into the store, with the
// operation layer on it and its draw lists made.
struct Torus {
  explicit Torus(int side) : op(&db) {
    const int n = side * side;
    auto at = [side](int i, int j) { return ((i + side) % side) * side + (j + side) % side; };
    std::vector<zv_Vertex*> vertices;
    for (int i = 0; i < side; ++i) {
      for (int j = 0; j < side; ++j) {
        const double u = 2 * M_PI * i / side;
        const double v = 2 * M_PI * j / side;
        zv_Vertex* vertex = db.getNewVertex();
        vertex->setPosition(zv_Vector((3 + std::cos(v)) * std::cos(u),
                                      (3 + std::cos(v)) * std::sin(u), std::sin(v)));
        vertices.push_back(vertex);
      }
    }
    std::unordered_map<std::uint64_t, zv_Half*> byEnds;
    auto key = [n](int from, int to) {
      return static_cast<std::uint64_t>(from) * static_cast<std::uint64_t>(n) +
             static_cast<std::uint64_t>(to);
    };
    for (int i = 0; i < side; ++i) {
      for (int j = 0; j < side; ++j) {
        const int corners[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
        zv_Loop* loop = db.getNewLoop();
        zv_Half* halves[4];
        for (int k = 0; k < 4; ++k) {
          halves[k] = db.getNewHalf();
          halves[k]->setVertex(vertices[corners[k]]);
          halves[k]->setParentLoop(loop);
          vertices[corners[k]]->setOneHalf(halves[k]);
          byEnds[key(corners[k], corners[(k + 1) % 4])] = halves[k];
        }
        for (int k = 0; k < 4; ++k) {
          halves[k]->setNext(halves[(k + 1) % 4]);
          halves[(k + 1) % 4]->setPrev(halves[k]);
        }
        loop->setOneHalf(halves[0]);
        loops.push_back(loop);
      }
    }
    for (const auto& entry : byEnds) {
      zv_Half* half = entry.second;
      if (half->getParentEdge()) continue;
      const int from = half->getVertex()->getID() - 1;
      const int to = half->getNext()->getVertex()->getID() - 1;
      zv_Half* mate = byEnds[key(to, from)];
      zv_Edge* edge = db.getNewEdge();
      edge->setLeftHalf(half);
      edge->setRightHalf(mate);
      half->setParentEdge(edge);
      mate->setParentEdge(edge);
    }
    op.makeAllCache();
  }
  zv_DataBase db;
  zv_Operation op;
  std::vector<zv_Loop*> loops;
};

// Runs record(torus, ops) with recording on over a torus of about ops / 16
// quads, then undoes and redoes the whole history (no marks: one walk each
// way). Items are edits, replays included: their rate stays the same as the
// solid grows. check(torus) tells whether every edit went through.
template <typename Record, typename Check>
void recordUndoRedo(benchmark::State& state, Record record, Check check) {
  const int ops = static_cast<int>(state.range(0));
  const int side = static_cast<int>(std::sqrt(ops / 16.0));
  for (auto _ : state) {
    state.PauseTiming();
    auto torus = std::make_unique<Torus>(side);
    torus->op.setHistoryMode(true);
    state.ResumeTiming();

    record(*torus, ops);
    torus->op.undoHistory();
    torus->op.redoHistory();

    state.PauseTiming();
    if (torus->op.getHistory().GetComIndex() + 1 != ops || !check(*torus)) {
      state.SkipWithError("an edit failed");
    }
    torus.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ops) * 3);
  state.counters["faces"] = side * side;
  state.SetComplexityN(ops);
}

// A quad cut into two triangles and merged back, then an edge split and
// merged back, in turn over the faces.
void BM_EulerRecordUndoRedo(benchmark::State& state) {
  const auto record = [](Torus& torus, int ops) {
    zv_Operation& op = torus.op;
    for (int done = 0; done < ops; done += 4) {
      zv_Loop* loop = torus.loops[(done / 4) % torus.loops.size()];
      zv_Half* a = loop->getOneHalf();
      zv_Half* b = a->getNext()->getNext()->getNext();
      op.uniteLoop(op.separateLoop(a, b));
      op.uniteEdge(op.separateEdge(loop->getOneHalf()->getNext()->getParentEdge()));
    }
  };
  recordUndoRedo(state, record, [](Torus& torus) {
    return torus.op.getEdgeNum() == 2 * torus.op.getLoopNum();
  });
}

// Edge splits that grow the torus, each of its edges split in turn: undoing
// them frees every new id, redoing takes each back by its id. Every split
// leaves its elements behind, so the sizes stay an order below the other
// benchmark's to spare memory.
void BM_EulerGrowUndoRedo(benchmark::State& state) {
  const int ops = static_cast<int>(state.range(0));
  const auto record = [](Torus& torus, int count) {
    const std::list<zv_Edge*>& cache = torus.op.getEdgeCache();
    const std::vector<zv_Edge*> edges(cache.begin(), cache.end());
    for (int done = 0; done < count; ++done) torus.op.separateEdge(edges[done % edges.size()]);
  };
  recordUndoRedo(state, record, [ops](Torus& torus) {
    return torus.op.getVertexNum() == static_cast<int>(torus.loops.size()) + ops;
  });
}

}  // namespace

BENCHMARK(BM_EulerGrowUndoRedo)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_EulerRecordUndoRedo)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
