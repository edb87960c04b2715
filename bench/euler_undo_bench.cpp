// Recorded edits on a closed quad torus, undone and redone, beside the peer
// half-edge library's edge split and edge collapse on a torus of the same
// kind, which run first so that ours print the ratio of the time per edit as
// x_peer_split and x_peer_collapse.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_peer.h"
#include "solid/zv_Operation.h"

namespace {

zv_Vector torusPoint(int i, int j, int side) {
  const double u = 2 * M_PI * i / side;
  const double v = 2 * M_PI * j / side;
  return zv_Vector((3 + std::cos(v)) * std::cos(u), (3 + std::cos(v)) * std::sin(u), std::sin(v));
}

// The side of the torus that ops edits run on: about ops / 16 quads.
int sideFor(int ops) { return static_cast<int>(std::sqrt(ops / 16.0)); }

#ifdef ZV_HAVE_OPENMESH
// The same torus in the peer's mesh.
void buildPeerTorus(PeerPolyMesh& mesh, int side) {
  std::vector<PeerPolyMesh::VertexHandle> vertices;
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      const zv_Vector p = torusPoint(i, j, side);
      vertices.push_back(mesh.add_vertex(PeerPolyMesh::Point(p.x, p.y, p.z)));
    }
  }
  auto at = [side](int i, int j) { return ((i + side) % side) * side + (j + side) % side; };
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      mesh.add_face(vertices[at(i, j)], vertices[at(i + 1, j)], vertices[at(i + 1, j + 1)],
                    vertices[at(i, j + 1)]);
    }
  }
}

// ops edge splits at the midpoint, each of the torus's first edges in turn,
// as ours grow the torus.
void BM_PeerEdgeSplit(benchmark::State& state) {
  const int ops = static_cast<int>(state.range(0));
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto mesh = std::make_unique<PeerPolyMesh>();
    buildPeerTorus(*mesh, sideFor(ops));
    const int edges = static_cast<int>(mesh->n_edges());
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int done = 0; done < ops; ++done) {
      const PeerPolyMesh::EdgeHandle edge(done % edges);
      const PeerPolyMesh::HalfedgeHandle half = mesh->halfedge_handle(edge, 0);
      const PeerPolyMesh::Point mid =
          (mesh->point(mesh->from_vertex_handle(half)) + mesh->point(mesh->to_vertex_handle(half))) *
          0.5;
      mesh->split_edge(edge, mesh->add_vertex(mid));
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    mesh.reset();
    state.ResumeTiming();
  }
  zvbench::notePeer("split " + std::to_string(ops), seconds / state.iterations() / ops);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ops));
}

// ops edge collapses where the peer allows them, each between two vertices
// no earlier collapse touched (so that no vertex gathers edges), then its
// garbage collection, on a torus with enough vertices (about 3 ops).
void BM_PeerEdgeCollapse(benchmark::State& state) {
  const int ops = static_cast<int>(state.range(0));
  double seconds = 0;
  int done = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto mesh = std::make_unique<PeerPolyMesh>();
    buildPeerTorus(*mesh, static_cast<int>(std::sqrt(3.0 * ops)) + 2);
    std::vector<char> touched(mesh->n_vertices(), 0);
    mesh->request_vertex_status();
    mesh->request_edge_status();
    mesh->request_face_status();
    mesh->request_halfedge_status();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    done = 0;
    for (const auto half : mesh->halfedges()) {
      if (done == ops) break;
      const int from = mesh->from_vertex_handle(half).idx();
      const int to = mesh->to_vertex_handle(half).idx();
      if (touched[from] || touched[to] || mesh->status(half).deleted() ||
          !mesh->is_collapse_ok(half)) {
        continue;
      }
      touched[from] = touched[to] = 1;
      mesh->collapse(half);
      ++done;
    }
    mesh->garbage_collection();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    mesh.reset();
    state.ResumeTiming();
  }
  if (done != ops) state.SkipWithError("too few collapses");
  zvbench::notePeer("collapse " + std::to_string(ops), seconds / state.iterations() / ops);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ops));
}
#endif

// A closed torus of side x side quads built straight into the store, with the
// operation layer on it and its draw lists made.
struct Torus {
  explicit Torus(int side) : op(&db) {
    const int n = side * side;
    auto at = [side](int i, int j) { return ((i + side) % side) * side + (j + side) % side; };
    std::vector<zv_Vertex*> vertices;
    for (int i = 0; i < side; ++i) {
      for (int j = 0; j < side; ++j) {
        zv_Vertex* vertex = db.getNewVertex();
        vertex->setPosition(torusPoint(i, j, side));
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
  const int side = sideFor(ops);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto torus = std::make_unique<Torus>(side);
    torus->op.setHistoryMode(true);
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    record(*torus, ops);
    torus->op.undoHistory();
    torus->op.redoHistory();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    state.PauseTiming();
    if (torus->op.getHistory().GetComIndex() + 1 != ops || !check(*torus)) {
      state.SkipWithError("an edit failed");
    }
    torus.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ops) * 3);
  state.counters["faces"] = side * side;
  const double perEdit = seconds / state.iterations() / (3.0 * ops);
  for (const char* kind : {"split", "collapse"}) {
    const auto found = zvbench::peerSeconds().find(std::string(kind) + " " + std::to_string(ops));
    if (found != zvbench::peerSeconds().end() && found->second > 0) {
      state.counters[std::string("x_peer_") + kind] = perEdit / found->second;
    }
  }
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
    const zv_DrawList<zv_Edge>& cache = torus.op.getEdgeCache();
    const std::vector<zv_Edge*> edges(cache.begin(), cache.end());
    for (int done = 0; done < count; ++done) torus.op.separateEdge(edges[done % edges.size()]);
  };
  recordUndoRedo(state, record, [ops](Torus& torus) {
    return torus.op.getVertexNum() == static_cast<int>(torus.loops.size()) + ops;
  });
}

}  // namespace

#ifdef ZV_HAVE_OPENMESH
BENCHMARK(BM_PeerEdgeSplit)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerEdgeCollapse)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_EulerGrowUndoRedo)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_EulerRecordUndoRedo)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
