// What the solid benchmarks share: heap bytes in use, and the peer
// half-edge library's figures kept per case so that our benchmark on the same
// input, run after it, prints the ratio (our time / the peer's time).
#ifndef ZV_BENCH_PEER_H
#define ZV_BENCH_PEER_H

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#ifdef ZV_HAVE_OPENMESH
#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>

struct PeerTraits : OpenMesh::DefaultTraits {
  typedef OpenMesh::Vec3d Point;  // double positions, as ours
};
using PeerPolyMesh = OpenMesh::PolyMesh_ArrayKernelT<PeerTraits>;
using PeerTriMesh = OpenMesh::TriMesh_ArrayKernelT<PeerTraits>;
#endif

namespace zvbench {

// Heap bytes in use (small blocks and mapped ones).
inline long long heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);
}

// Seconds per iteration of the peer's case, by case name.
inline std::map<std::string, double>& peerSeconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}

// Wall time of the timed loop, for the ratio.
class LoopClock {
public:
  LoopClock() : m_start(std::chrono::steady_clock::now()) {}
  double secondsPerIteration(const benchmark::State& state) const {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_start;
    return state.iterations() > 0 ? elapsed.count() / static_cast<double>(state.iterations()) : 0;
  }

private:
  std::chrono::steady_clock::time_point m_start;
};

// Records the peer's time for the case, or, for our own run, prints the
// ratio to the peer's time when the peer ran on the same case before.
inline void notePeer(const std::string& key, double seconds) { peerSeconds()[key] = seconds; }
inline void ratioToPeer(benchmark::State& state, const std::string& key, double seconds,
                        const char* counter = "x_peer") {
  const auto found = peerSeconds().find(key);
  if (found != peerSeconds().end() && found->second > 0) {
    state.counters[counter] = seconds / found->second;
  }
}

}  // namespace zvbench

#endif
