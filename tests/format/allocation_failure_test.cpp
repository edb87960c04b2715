// Every read entry point, and the builds of a solid from a face set, with
// memory running out at each allocation of the call in turn: this program's
// operator new, once armed, throws std::bad_alloc at its n-th call, for n =
// 1, 2, ... until a call completes before its n-th allocation. After each
// failure the read has returned false with the reader's "No Memory Error."
// report (a build with none), a face set holds what it held, a solid is
// empty with the refusal kNoMemory, a texture holds a whole mesh, a motion
// is reset. Nothing may leak on any of these paths: the sanitizer build's
// leak check at exit sees them all. (The reads of a model too large for the
// memory left, under a real limit, are memory_limit_test.cpp.)
//
// The replacement forwards to the operator new it replaces (the sanitizer's
// or the standard library's), so the other tests of the program, which
// never arm it, allocate as before.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "format/zv_BVHMotion.h"
#include "format_test_util.h"
#include "image/zv_IFSTexture.h"
#include "image/zv_MeshTexture.h"
#include "report_capture.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"
#include "target_state.h"

namespace {

// Calls of operator new since arming; -1 while disarmed.
long g_calls = -1;
long g_failAt = 0;

void* nextNew(std::size_t size) {
  using New = void* (*)(std::size_t);
  static const New next = reinterpret_cast<New>(dlsym(RTLD_NEXT, "_Znwm"));
  return next(size);
}

// Memory runs out at the n-th allocation from here on, once.
class FailAt {
public:
  explicit FailAt(long n) {
    g_failAt = n;
    g_calls = 0;
  }
  ~FailAt() { end(); }
  // Disarms; whether the n-th allocation was reached.
  bool end() {
    if (g_calls >= 0) m_reached = g_calls >= g_failAt;
    g_calls = -1;
    return m_reached;
  }

private:
  bool m_reached = false;
};

}  // namespace

void* operator new(std::size_t size) {
  if (g_calls >= 0 && ++g_calls == g_failAt) throw std::bad_alloc();
  void* block = nextNew(size);
  if (!block) throw std::bad_alloc();
  return block;
}

namespace {

using zvtest::dataPath;
using zvtest::SetState;

// One call of a case with memory running out at allocation n: whether
// allocation n was reached, what the call returned, and what is wrong with
// its target afterwards ("" when nothing).
struct Outcome {
  bool reached = false;
  bool result = false;
  std::string fault;
};

// A call: given n, it sets its target up, runs the entry point under FailAt
// and judges the target.
using Call = std::function<Outcome(long n)>;

// The entry point's call, disarmed before anything else runs; file names
// are moved in, as copying them would allocate before the entry point.
template <class Read>
Outcome armed(long n, Read read) {
  Outcome outcome;
  FailAt fail(n);
  try {
    outcome.result = read();
  } catch (const std::bad_alloc&) {
    fail.end();
    outcome.fault = "std::bad_alloc left the entry point";
  }
  outcome.reached = fail.end();
  return outcome;
}

// The reads are given the file's name as a string to move in: a copy made
// in the armed call would allocate before the entry point does.
template <class Target>
using Read = std::function<bool(Target&, std::string)>;

// A face set holding a block (for .x a skinned mesh, posed) is left as it
// was, with the refusal kNoMemory.
Call faceSetCall(std::string path, Read<zv_IndexFaceSet> read, bool skinned = false) {
  return [path, read, skinned](long n) {
    zv_IndexFaceSet set;
    if (skinned) {
      set.readD3DXFile(dataPath("skin_hips.x"), "", false);
      set.setAnimationTime(0.0);
    } else {
      set.makeBlock(1, 2, 3);
      set.setFaceMaterialID(2, 7);
    }
    const SetState before(set, skinned);
    std::string name = path;
    Outcome outcome = armed(n, [&] { return read(set, std::move(name)); });
    if (outcome.reached && !outcome.result && outcome.fault.empty()) {
      outcome.fault = before.differences(SetState(set, skinned));
      if (outcome.fault.empty() &&
          set.getMeshRefusal().kind != zv_ParserData::MeshRefusal::kNoMemory)
        outcome.fault = "no kNoMemory refusal";
    }
    return outcome;
  };
}

Call solidCall(std::string path, Read<zv_Solid> read) {
  return [path, read](long n) {
    zv_Solid solid;
    zvtest::fillSolid(&solid);
    std::string name = path;
    Outcome outcome = armed(n, [&] { return read(solid, std::move(name)); });
    if (outcome.reached && !outcome.result && outcome.fault.empty())
      outcome.fault = zvtest::emptiedSolid(solid);
    return outcome;
  };
}

// A mesh texture keeps arrays of one length for its triangles.
Call meshTextureCall(std::string path) {
  return [path](long n) {
    zv_MeshTexture texture;
    const zv_Vector corners[3] = {zv_Vector(0, 0, 0), zv_Vector(1, 0, 0), zv_Vector(0, 1, 0)};
    texture.setTriPos(4, corners);
    std::string name = path;
    Outcome outcome = armed(n, [&] { return texture.readMQOFile(std::move(name), "quad", true); });
    const size_t corners3 = 3 * static_cast<size_t>(texture.getTriNum());
    if (outcome.fault.empty() && (texture.getPositionArray()->size() != corners3 ||
                                  texture.getTexCoordArray()->size() != corners3))
      outcome.fault = "the triangles' arrays differ in length";
    return outcome;
  };
}

// A face-set texture's face set holds a whole mesh: the old one, or the one
// the read makes (posed or not).
Call ifsTextureCall(std::string path, Read<zv_IFSTexture> read) {
  const auto start = [](zv_IFSTexture* texture) {
    texture->useOwnImage();
    texture->getImage()->createBuffer(64, 64, true);
    texture->getIFS()->makeBlock(1, 1, 1);
  };
  std::vector<std::uint32_t> made;
  {
    zv_IFSTexture texture;
    start(&texture);
    if (read(texture, path)) made = texture.getIFS()->getFaceIndices();
  }
  return [path, read, start, made](long n) {
    zv_IFSTexture texture;
    start(&texture);
    const std::vector<std::uint32_t> old = texture.getIFS()->getFaceIndices();
    std::string name = path;
    Outcome outcome = armed(n, [&] { return read(texture, std::move(name)); });
    const zv_IndexFaceSet& set = *texture.getIFS();
    const std::vector<std::uint32_t>& now = set.getFaceIndices();
    if (outcome.fault.empty() && now != old && now != made)
      outcome.fault = "the face set holds neither mesh";
    if (outcome.fault.empty() && set.getPositions().size() != static_cast<size_t>(set.getPosSize()))
      outcome.fault = "the face set's counts do not match its arrays";
    return outcome;
  };
}

// A motion that held joints is left reset.
Call motionCall(std::string path) {
  return [path](long n) {
    zv_BVHMotion motion;
    motion.ReadBVHFile(dataPath("bvh_walk.bvh"));
    std::string name = path;
    Outcome outcome = armed(n, [&] { return motion.ReadBVHFile(std::move(name)); });
    if (outcome.reached && !outcome.result && outcome.fault.empty() &&
        (motion.getJointCount() != 0 || motion.getFrameCount() != 0))
      outcome.fault = "the motion is not reset";
    return outcome;
  };
}

// The builds of a solid from a block: putSolid, makeIFSet from arrays, from
// lists. The face set stays as it was; the solid is empty with kNoMemory.
Call buildCall(int form) {
  return [form](long n) {
    zv_IndexFaceSet set;
    set.makeBlock(1, 2, 3);
    const SetState before(set, false);
    std::vector<int> ids;
    std::vector<zv_Vector> positions;
    std::vector<std::vector<int>> faces;
    for (int f = 0; f < set.getFaceSize(); ++f) {
      faces.push_back(set.getFaceData(f));
      ids.insert(ids.end(), faces.back().begin(), faces.back().end());
    }
    for (int v = 0; v < set.getPosSize(); ++v) positions.push_back(set.getPosVec(v));
    zv_Solid solid;
    zvtest::fillSolid(&solid);
    Outcome outcome = armed(n, [&] {
      if (form == 0) set.putSolid(&solid);
      if (form == 1) solid.makeIFSet(6, 4, ids.data(), 8, positions.data(), 0);
      return form == 2 ? solid.makeIFSet(&faces, &positions, 0) : !solid.isEmpty();
    });
    if (outcome.reached && !outcome.result && outcome.fault.empty()) {
      outcome.fault = before.differences(SetState(set, false));
      if (outcome.fault.empty()) outcome.fault = zvtest::emptiedSolid(solid);
    }
    return outcome;
  };
}

struct Case {
  const char* name;
  Call call;
  const char* className;  // the report's, null for none
  const char* funcName;
  std::string what;  // the file in double quotes, or the source
};

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

// The text of a file, for the reads of text in memory.
std::string textOf(const std::string& path) {
  std::string text;
  FILE* f = std::fopen(path.c_str(), "rb");
  char buffer[4096];
  size_t got;
  while (f && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
  if (f) std::fclose(f);
  return text;
}

#define SET(file, call) \
  faceSetCall(dataPath(file), [](zv_IndexFaceSet& s, std::string name) { return s.call; })
#define SOLID(file, call) \
  solidCall(dataPath(file), [](zv_Solid& s, std::string name) { return s.call; })

TEST(AllocationFailure, EveryAllocationOfEveryReadAndBuild) {
  // The native data file of a block, whole and as the open-file form's data.
  zv_Solid block;
  zvtest::fillSolid(&block);
  const std::string native = zvtest::writeTemp("block.zvd", "");
  ASSERT_TRUE(block.writeDataFile(native, 1));
  const std::string data = zvtest::writeTemp("block_data.zvd", "");
  {
    FILE* f = std::fopen(data.c_str(), "w");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(block.writeDataFile(f, 0));
    std::fclose(f);
  }
  const std::string mqo = dataPath("mqo_two_objects.mqo");
  const std::string mqoText = textOf(mqo);

  const std::vector<Case> cases = {
      {"face set STL", SET("tetra.stl", readSTLFile(std::move(name), true, 0.0)), "zv_STLParser",
       "ReadSTLFile", quoted(dataPath("tetra.stl"))},
      {"face set SMF", SET("tetra.smf", readSMFFile(std::move(name))), "zv_SMFParser",
       "ReadSMFFile", quoted(dataPath("tetra.smf"))},
      {"face set HRC", SET("tetra.hrc", readHRCFile(std::move(name))), "zv_HRCParser",
       "ReadHRCFile", quoted(dataPath("tetra.hrc"))},
      {"face set RDS", SET("locale_numbers.rds", readRDSFile(std::move(name), true)),
       "zv_RDSParser", "ReadRDSFile", quoted(dataPath("locale_numbers.rds"))},
      {"face set DXF", SET("two_triangles.dxf", readDXFFile(std::move(name), true)),
       "zv_DXFParser", "ReadDXFFile", quoted(dataPath("two_triangles.dxf"))},
      {"face set VRML", SET("two_shapes.wrl", readVRMLFile(std::move(name), true, true)),
       "zv_VRMLParser", "ReadVRMLFile", quoted(dataPath("two_shapes.wrl"))},
      {"face set MQO",
       SET("mqo_two_objects.mqo", readMQOFile(std::move(name), "quad", true, true, true)),
       "zv_MQOParser", "ReadMQOFile", quoted(mqo)},
      {"face set MQO text",
       faceSetCall("",
                   [&mqoText](zv_IndexFaceSet& s, std::string) {
                     return s.readMQOData(mqoText.c_str(), "quad", 1, true, true, true);
                   }),
       "zv_MQOParser", "ReadMQOBuffer", "the text"},
      {"face set .x",
       faceSetCall(dataPath("skin_keys.x"),
                   [](zv_IndexFaceSet& s, std::string name) {
                     return s.readD3DXFile(std::move(name), "", false);
                   },
                   true),
       "zv_D3DXParser", "ReadD3DXFile", quoted(dataPath("skin_keys.x"))},
      {"solid STL", SOLID("tetra.stl", readSTLFile(std::move(name), true, 0.0)), "zv_STLParser",
       "ReadSTLFile", quoted(dataPath("tetra.stl"))},
      {"solid SMF", SOLID("tetra.smf", readSMFFile(std::move(name))), "zv_SMFParser",
       "ReadSMFFile", quoted(dataPath("tetra.smf"))},
      {"solid HRC", SOLID("tetra.hrc", readHRCFile(std::move(name))), "zv_HRCParser",
       "ReadHRCFile", quoted(dataPath("tetra.hrc"))},
      {"solid RDS", SOLID("locale_numbers.rds", readRDSFile(std::move(name), true)),
       "zv_RDSParser", "ReadRDSFile", quoted(dataPath("locale_numbers.rds"))},
      {"solid DXF", SOLID("two_triangles.dxf", readDXFFile(std::move(name), true)),
       "zv_DXFParser", "ReadDXFFile", quoted(dataPath("two_triangles.dxf"))},
      {"solid VRML", SOLID("two_shapes.wrl", readVRMLFile(std::move(name), true, true)),
       "zv_VRMLParser", "ReadVRMLFile", quoted(dataPath("two_shapes.wrl"))},
      {"solid SRF", SOLID("tetra.srf", readSRFFile(std::move(name))), "zv_SRFParser",
       "ReadSRFFile", quoted(dataPath("tetra.srf"))},
      {"solid MQO",
       SOLID("mqo_two_objects.mqo", readMQOFile(std::move(name), "quad", false, true, true)),
       "zv_MQOParser", "ReadMQOFile", quoted(mqo)},
      {"solid .x", SOLID("xfile_meshes.x", readD3DXFile(std::move(name), "", true)),
       "zv_D3DXParser", "ReadD3DXFile", quoted(dataPath("xfile_meshes.x"))},
      {"solid native file",
       solidCall(native,
                 [](zv_Solid& s, std::string name) {
                   return s.readDataFile(std::move(name), true);
                 }),
       "zv_FileInput", "ReadDataFile", quoted(native)},
      {"solid native open file",
       solidCall(data,
                 [](zv_Solid& s, std::string name) {
                   FILE* f = std::fopen(name.c_str(), "r");
                   const bool read = s.readDataFile(f, 0, true);
                   if (f) std::fclose(f);
                   return read;
                 }),
       "zv_FileInput", "ReadDataFile", "the open file"},
      {"mesh texture MQO", meshTextureCall(mqo), "zv_MQOParser", "ReadMQOFile", quoted(mqo)},
      {"face-set texture MQO",
       ifsTextureCall(mqo,
                      [](zv_IFSTexture& t, std::string name) {
                        return t.readMQOFile(std::move(name), "quad", -1, true);
                      }),
       "zv_MQOParser", "ReadMQOFile", quoted(mqo)},
      {"face-set texture MQO text",
       ifsTextureCall("",
                      [&mqoText](zv_IFSTexture& t, std::string) {
                        return t.readMQOData(mqoText.c_str(), "quad", -1, true);
                      }),
       "zv_MQOParser", "ReadMQOBuffer", "the text"},
      {"face-set texture .x",
       ifsTextureCall(dataPath("skin_keys.x"),
                      [](zv_IFSTexture& t, std::string name) {
                        return t.readD3DXFile(std::move(name), "", -1);
                      }),
       "zv_D3DXParser", "ReadD3DXFile", quoted(dataPath("skin_keys.x"))},
      {"BVH motion", motionCall(dataPath("bvh_walk.bvh")), "zv_BVHMotion", "ReadBVHFile",
       quoted(dataPath("bvh_walk.bvh"))},
      {"putSolid", buildCall(0), nullptr, nullptr, ""},
      {"makeIFSet arrays", buildCall(1), nullptr, nullptr, ""},
      {"makeIFSet lists", buildCall(2), nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string report =
        c.className ? zvtest::memoryReport(c.className, c.funcName, c.what) : std::string();
    long failures = 0;
    for (long n = 1;; ++n) {
      zvtest::ReportCapture capture;
      const Outcome outcome = c.call(n);
      const std::string reports = capture.text();
      if (!outcome.reached) {
        // The call needed fewer allocations: it ran whole, and succeeds.
        EXPECT_TRUE(outcome.result) << "without a failure: " << reports;
        EXPECT_EQ(outcome.fault, "") << "without a failure";
        break;
      }
      ++failures;
      const bool held = !outcome.result && outcome.fault.empty() && reports == report;
      EXPECT_FALSE(outcome.result) << "allocation " << n;
      EXPECT_EQ(outcome.fault, "") << "allocation " << n;
      EXPECT_EQ(reports, report) << "allocation " << n;
      if (!held) break;
    }
    // Every call allocates, so the failure was met at least once.
    EXPECT_GT(failures, 0);
  }
  std::remove(native.c_str());
  std::remove(data.c_str());
}

}  // namespace
