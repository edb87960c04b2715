// Every model-file read entry point, and the builds of a solid from a face
// set, run on a valid model too large for the memory left: a child process
// whose address space may grow by only a few megabytes (RLIMIT_AS). The read
// returns false with the reader's "No Memory Error." report (a build with
// none of its own), the face sets and textures keep what they held, a solid
// is left empty with the refusal kNoMemory, a motion reset. The model is a
// grid of 320 x 320 vertices and 203,522 triangles, written in each format
// once: its lists take several times the headroom.
//
// Normal builds only: a sanitizer's runtime reserves address space of its
// own, so there the limit would say nothing about the toolkit.
#include "memory_limit.h"

#ifndef ZV_TEST_ADDRESS_SANITIZER

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "format/zv_BVHMotion.h"
#include "format_test_util.h"
#include "image/zv_IFSTexture.h"
#include "image/zv_MeshTexture.h"
#include "target_state.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"

namespace {

using Refusal = zv_ParserData::MeshRefusal;
using zvtest::AddressLimit;
using zvtest::emptiedSolid;
using zvtest::fillSolid;
using zvtest::sameBytes;
using zvtest::SetState;

// 4 << 20 is 4,194,304 bytes. The triangle ids alone, 203,522 x 3 ints of four bytes, take
// 2,442,264 of them before a single position is stored. With a larger headroom or a smaller grid a
// read could fit, and its case would then fail with "the read succeeded".
constexpr size_t kHeadroom = size_t{4} << 20;
// 320 x 320 gives 102,400 vertices. The readers, the counts written into the files and the direct
// builds all depend on this one number.
constexpr int kSide = 320;  // vertices along each side of the grid

// ---- The grid in every format

struct Grid {
  // Vertex (i, j), counting from 0 in row order; z varies a little so that
  // no two triangles lie in one plane everywhere.
  static int x(int v) { return v / kSide; }
  static int y(int v) { return v % kSide; }
  // For v = 322, x is 1 and y is 2, so z is (7 + 6) % 5 = 3. Coordinates are whole numbers, so
  // every text format can print them with %d and lose nothing.
  static int z(int v) { return (x(v) * 7 + y(v) * 3) % 5; }
  static int vertexCount() { return kSide * kSide; }
  // Two triangles per cell, counter-clockwise, 0-based ids.
  template <class Each>
  static void triangles(Each each) {
    // Both loops stop one short of the side, because a cell needs the next row and the next
    // column. The last cell has i = j = 318, so a = 102,078 and c = 102,399, the last vertex.
    for (int i = 0; i + 1 < kSide; ++i) {
      for (int j = 0; j + 1 < kSide; ++j) {
        // The first cell gives a = 0, b = 320, c = 321, d = 1, hence the triangles (0, 320, 321)
        // and (0, 321, 1), which share the diagonal a-c.
        const int a = i * kSide + j, b = a + kSide, c = b + 1, d = a + 1;
        each(a, b, c);
        each(a, c, d);
      }
    }
  }
  // 2 x 319 x 319 = 203,522. This must equal the number of calls triangles() makes: several
  // writers announce it ahead of the faces, and makeIFSet reads three times that many ids.
  static int triangleCount() { return 2 * (kSide - 1) * (kSide - 1); }
};

// STL has no shared vertices, so each facet repeats its three corners in full: 610,566 vertex
// lines for 102,400 distinct points. The merging and the non-merging read therefore both start
// from the same repeated corners.
void writeSTL(FILE* f) {
  std::fputs("solid grid\n", f);
  Grid::triangles([&](int a, int b, int c) {
    // Every facet gets the same normal, although z varies over the grid; the corners alone carry
    // the real shape.
    std::fputs("facet normal 0 0 1\nouter loop\n", f);
    for (int v : {a, b, c})
      std::fprintf(f, "vertex %d %d %d\n", Grid::x(v), Grid::y(v), Grid::z(v));
    std::fputs("endloop\nendfacet\n", f);
  });
  std::fputs("endsolid grid\n", f);
}

// Face ids are 1-based here and the last two corners are swapped, so the first triangle (0, 320,
// 321) is written as "f 1 322 321".
void writeSMF(FILE* f) {
  std::fprintf(f, "#$vertices %d\n#$faces %d\n", Grid::vertexCount(), Grid::triangleCount());
  for (int v = 0; v < Grid::vertexCount(); ++v)
    std::fprintf(f, "v %d %d %d\n", Grid::x(v), Grid::y(v), Grid::z(v));
  Grid::triangles(
      [&](int a, int b, int c) { std::fprintf(f, "f %d %d %d\n", a + 1, c + 1, b + 1); });
}

// Both lists state their length first and number each entry. Ids stay 0-based and keep the grid's
// winding.
void writeHRC(FILE* f) {
  std::fputs("HRCH: Softimage 4D Creative Environment v3.00\nmodel\n{\n  mesh\n  {\n", f);
  std::fprintf(f, "    vertices   %d\n    {\n", Grid::vertexCount());
  for (int v = 0; v < Grid::vertexCount(); ++v)
    std::fprintf(f, "      [%d] position %d %d %d\n", v, Grid::x(v), Grid::y(v), Grid::z(v));
  std::fprintf(f, "    }\n    polygons   %d\n    {\n", Grid::triangleCount());
  // Counts the polygons across the callbacks, because triangles() hands over corner ids but no
  // index of its own.
  int p = 0;
  Grid::triangles([&](int a, int b, int c) {
    std::fprintf(f, "      [%d] nodes  3\n      {\n", p++);
    std::fprintf(f, "        [0] vertex  %d\n        [1] vertex  %d\n        [2] vertex  %d\n", a,
                 b, c);
    std::fputs("      }\n", f);
  });
  std::fputs("    }\n  }\n}\n", f);
}

// No totals are written: the Posn and Pgon lines simply run on to the closing brace, so a reader
// learns the sizes only as it goes.
void writeRDS(FILE* f) {
  std::fputs("3DC RDS model\nvmda 0\nVrts {\n  VerS {\n", f);
  for (int v = 0; v < Grid::vertexCount(); ++v)
    std::fprintf(f, "    Posn %d %d %d\n", Grid::x(v), Grid::y(v), Grid::z(v));
  std::fputs("  }\n}\nPgns {\n  PgSz 3\n", f);
  Grid::triangles([&](int a, int b, int c) { std::fprintf(f, "  Pgon %d,%d,%d\n", a, b, c); });
  std::fputs("}\n", f);
}

void writeDXF(FILE* f) {
  std::fputs("  0\nSECTION\n  2\nENTITIES\n", f);
  Grid::triangles([&](int a, int b, int c) {
    std::fputs("  0\n3DFACE\n  8\n0\n", f);
    int k = 0;
    // A 3DFACE has four corners, so a triangle names its third one twice. With k running from 0 to
    // 3 the group codes come out as 10, 20, 30 for the first corner up to 13, 23, 33 for the
    // repeated one.
    for (int v : {a, b, c, c}) {
      std::fprintf(f, " 1%d\n%d\n 2%d\n%d\n 3%d\n%d\n", k, Grid::x(v), k, Grid::y(v), k,
                   Grid::z(v));
      ++k;
    }
  });
  std::fputs("  0\nENDSEC\n  0\nEOF\n", f);
}

// Each face ends with -1, which makes four numbers per triangle in coordIndex. The comma after the
// last entry of a list is allowed, since VRML treats commas as white space.
void writeVRML(FILE* f) {
  std::fputs("#VRML V2.0 utf8\nShape {\n geometry IndexedFaceSet {\n", f);
  std::fputs("  coord Coordinate { point [\n", f);
  for (int v = 0; v < Grid::vertexCount(); ++v)
    std::fprintf(f, "   %d %d %d,\n", Grid::x(v), Grid::y(v), Grid::z(v));
  std::fputs("  ] }\n  coordIndex [\n", f);
  Grid::triangles([&](int a, int b, int c) { std::fprintf(f, "   %d, %d, %d, -1,\n", a, b, c); });
  std::fputs("  ]\n }\n}\n", f);
}

// Vertex lines and face corner lines both begin with V; only the F and E lines around a face tell
// them apart.
void writeSRF(FILE* f) {
  std::fputs("SURF\n", f);
  for (int v = 0; v < Grid::vertexCount(); ++v)
    std::fprintf(f, "V %d %d %d\n", Grid::x(v), Grid::y(v), Grid::z(v));
  Grid::triangles([&](int a, int b, int c) { std::fprintf(f, "F\nV %d %d %d\nE\n", a, b, c); });
}

// The object must be called "obj1", the name that every MQO read in the table asks for.
void writeMQO(FILE* f) {
  std::fputs("Metasequoia Document\nFormat Text Ver 1.0\n\nObject \"obj1\" {\n", f);
  std::fprintf(f, "\tvertex %d {\n", Grid::vertexCount());
  for (int v = 0; v < Grid::vertexCount(); ++v)
    std::fprintf(f, "\t\t%d %d %d\n", Grid::x(v), Grid::y(v), Grid::z(v));
  std::fprintf(f, "\t}\n\tface %d {\n", Grid::triangleCount());
  // The corners go out as a, c, b, the reverse of the grid's winding, so the first face reads "3
  // V(0 321 320)". UV holds one pair per corner, (0,0), (1,0) and (1,1), which gives the texture
  // reads coordinates to store as well.
  Grid::triangles([&](int a, int b, int c) {
    std::fprintf(f, "\t\t3 V(%d %d %d) M(0) UV(0 0 1 0 1 1)\n", a, c, b);
  });
  std::fputs("\t}\n}\nEof\n", f);
}

void writeX(FILE* f) {
  std::fputs("xof 0303txt 0032\nMesh Grid {\n", f);
  const int n = Grid::vertexCount();
  std::fprintf(f, " %d;\n", n);
  // List items in .x text are parted by commas and the list ends with a semicolon, so every vertex
  // line ends in ";," except the last, which ends in ";;".
  for (int v = 0; v < n; ++v)
    std::fprintf(f, " %d;%d;%d;%s\n", Grid::x(v), Grid::y(v), Grid::z(v), v + 1 < n ? "," : ";");
  std::fprintf(f, " %d;\n", Grid::triangleCount());
  // Counted down before the test in the callback: the last triangle brings it to 0 and gets the
  // closing semicolon in place of the comma.
  int left = Grid::triangleCount();
  Grid::triangles([&](int a, int b, int c) {
    std::fprintf(f, " 3;%d,%d,%d;%s\n", a, c, b, --left > 0 ? "," : ";");
  });
  std::fputs("}\n", f);
}

// A long motion: one joint, six channels, a frame per triangle of the grid.
void writeBVH(FILE* f) {
  // One root joint with six channels, so each motion line below must hold exactly six numbers.
  std::fputs("HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n", f);
  std::fputs("  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n", f);
  std::fputs("  End Site\n  {\n    OFFSET 0 1 0\n  }\n}\nMOTION\n", f);
  std::fprintf(f, "Frames: %d\nFrame Time: 0.0083333\n", Grid::triangleCount());
  // 203,522 frames of six values make 1,221,132 numbers to keep. The first and the last channel
  // vary with the frame, the four between stay 0.
  for (int k = 0; k < Grid::triangleCount(); ++k) std::fprintf(f, "%d 0 0 0 0 %d\n", k % 10, k % 7);
}

// The grid as arrays, for the builds and the native data file.
struct GridArrays {
  std::vector<int> ids;  // 0-based, three per triangle
  std::vector<zv_Vector> positions;
  // Positions are stored in vertex order, so an id from triangles() is directly an index into
  // them.
  GridArrays() {
    for (int v = 0; v < Grid::vertexCount(); ++v)
      positions.emplace_back(Grid::x(v), Grid::y(v), Grid::z(v));
    Grid::triangles([&](int a, int b, int c) { ids.insert(ids.end(), {a, b, c}); });
  }
  // Leaves the arrays as they are, and is called without any limit: the native writers use it to
  // get a complete solid to save.
  void build(zv_Solid* solid) const {
    solid->makeIFSet(Grid::triangleCount(), 3, ids.data(), Grid::vertexCount(), positions.data(),
                     0);
  }
};

using Writer = std::function<void(const std::string& path)>;

// Wraps a plain writer function so that it opens and closes its own file. The wrapper returns
// nothing because ASSERT_NE may only leave a void function; a failed open marks the test as failed
// and writes no file.
Writer text(void (*write)(FILE*)) {
  return [write](const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    // A buffer of 1 MiB keeps the hundreds of thousands of short prints from becoming as many
    // small writes. It has to be set before the first output to the stream.
    std::setvbuf(f, nullptr, _IOFBF, 1 << 20);
    write(f);
    std::fclose(f);
  };
}

// The native data file in text form: whole by name, or the data alone as
// the open-file form writes it.
void writeNativeFile(const std::string& path) {
  zv_Solid solid;
  GridArrays().build(&solid);
  // Stops before an incomplete solid is saved: a smaller file could be read within the headroom
  // and spoil the cases that use it.
  ASSERT_EQ(solid.getVertexNum(), Grid::vertexCount());
  ASSERT_TRUE(solid.writeDataFile(path, 0));
}

// The stream belongs to this function: it opens the file, passes it to the open-file form and
// closes it afterwards.
void writeNativeData(const std::string& path) {
  zv_Solid solid;
  GridArrays().build(&solid);
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  EXPECT_TRUE(solid.writeDataFile(f, 0));
  std::fclose(f);
}

// The files of one run, each written at its first use and removed at the end.
class Files {
public:
  // Runs however the test body ends, also when a failed ASSERT leaves it early, so the large files
  // do not stay behind.
  ~Files() {
    for (const auto& entry : m_paths) std::remove(entry.second.c_str());
  }
  // The name is the key, so cases that share a name share one file, and the writer of a later case
  // is not called. Two different contents therefore need two names, as with grid.zvd and
  // grid_data.zvd. The reference returned stays valid while more files are added, since a map does
  // not move its entries.
  const std::string& get(const std::string& name, const Writer& writer) {
    auto found = m_paths.find(name);
    if (found != m_paths.end()) return found->second;
    const std::string path = std::string(ZV_TEST_BINARY_DIR) + "/memory_limit_" + name;
    writer(path);
    return m_paths[name] = path;
  }

private:
  std::map<std::string, std::string> m_paths;
};

// ---- The reads under the limit, and what their targets hold after

std::string fileText(const std::string& path) {
  // A file that cannot be opened gives an empty text, the same as an empty file.
  std::string text;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return text;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// What the read is given: the file's path, its text when the entry point
// reads text in memory, an open stream for the open-file forms.
struct Input {
  std::string path;
  std::string text;
  // Null unless the case needs an open file. The test's lambda closes it once the step has
  // returned.
  FILE* file = nullptr;
};

enum class Needs { kPath, kText, kOpenFile };

// Called before the step starts the limit, so the text in memory and the open stream are already
// paid for and take nothing from the headroom.
Input prepare(const std::string& path, Needs needs) {
  Input input{path, {}, nullptr};
  if (needs == Needs::kText) input.text = fileText(path);
  if (needs == Needs::kOpenFile) input.file = std::fopen(path.c_str(), "r");
  return input;
}

using Step = std::function<std::string(AddressLimit&, const Input&)>;

// The read under the limit; "" when it failed as it should.
template <class Read>
std::string limitedRead(AddressLimit& limit, Read read) {
  // The limit covers the read and nothing else. It is lifted before any message is made or any
  // state is compared, because those need memory of their own and would otherwise fail for the
  // wrong reason.
  if (!limit.begin()) return "the limit could not be set";
  const bool result = read();
  limit.end();
  return result ? "the read succeeded" : "";
}

// A face set holding a small mesh (with the .x forms a skinned mesh posed
// once) keeps every array, its rest pose and its animation.
Step faceSetRead(std::function<bool(zv_IndexFaceSet&, const Input&)> read, bool skinned = false) {
  // The read and the flag are captured by value, since the step runs long after faceSetRead has
  // returned.
  return [read, skinned](AddressLimit& limit, const Input& input) -> std::string {
    zv_IndexFaceSet set;
    if (skinned) {
      if (!set.readD3DXFile(zvtest::dataPath("skin_hips.x"), "", false)) return "no skinned mesh";
      // Poses the skin once, so that the set has a pose and a rest pose to lose when the read
      // fails.
      set.setAnimationTime(0.0);
    } else {
      set.makeBlock(1, 2, 3);
      set.setFaceMaterialID(2, 7);
    }
    // Taken before the limit starts; the same kind of snapshot after the read is compared with it.
    // The first difference found becomes the verdict, and the refusal is looked at only when the
    // contents are unchanged.
    const SetState before = SetState(set, skinned);
    std::string said = limitedRead(limit, [&] { return read(set, input); });
    if (!said.empty()) return said;
    said = before.differences(SetState(set, skinned));
    if (!said.empty()) return said;
    if (set.getMeshRefusal().kind != Refusal::kNoMemory) return "no kNoMemory refusal";
    return "";
  };
}

// A solid holding a block is left empty, as a refused build leaves it.
Step solidRead(std::function<bool(zv_Solid&, const Input&)> read) {
  return [read](AddressLimit& limit, const Input& input) -> std::string {
    zv_Solid solid;
    fillSolid(&solid);
    // Without this check a solid that was empty from the start would pass as one that the failed
    // read had emptied.
    if (solid.isEmpty()) return "no block to start from";
    const std::string said = limitedRead(limit, [&] { return read(solid, input); });
    return said.empty() ? emptiedSolid(solid) : said;
  };
}

// The mesh texture keeps its triangles.
Step meshTextureRead() {
  return [](AddressLimit& limit, const Input& input) -> std::string {
    zv_MeshTexture texture;
    const zv_Vector corners[3] = {zv_Vector(0, 0, 0), zv_Vector(1, 0, 0), zv_Vector(0, 1, 0)};
    // Setting triangle 1 on a new texture makes it hold triangles 0 and 1, which is why two are
    // expected after the read.
    texture.setTriPos(1, corners);
    // Copies, not pointers: the read works on the same texture, so a pointer would show the
    // changed array on both sides of the comparison.
    const std::vector<zv_Vector> positions = *texture.getPositionArray();
    const std::vector<zv_UVCoord> coords = *texture.getTexCoordArray();
    const std::string said = limitedRead(
        limit, [&] { return texture.readMQOFile(input.path, "obj1", true); });
    if (!said.empty()) return said;
    if (texture.getTriNum() != 2 || !sameBytes(*texture.getPositionArray(), positions) ||
        !sameBytes(*texture.getTexCoordArray(), coords))
      return "the triangles changed";
    return "";
  };
}

// The face-set texture keeps its face set, coordinates and groups.
Step ifsTextureRead(std::function<bool(zv_IFSTexture&, const Input&)> read) {
  return [read](AddressLimit& limit, const Input& input) -> std::string {
    zv_IFSTexture texture;
    texture.useOwnImage();
    if (!texture.getImage()->createBuffer(64, 64, true)) return "no image";
    texture.getIFS()->makeBlock(1, 1, 1);
    texture.setTextureCoord(0, 0, zv_UVCoord(0.5, 0.25));
    // One empty group for each of the block's eight vertices. Only their number is compared
    // afterwards.
    texture.setVertexGroups(std::vector<std::vector<int>>(8));
    const SetState before = SetState(*texture.getIFS(), false);
    const std::vector<zv_UVCoord> coords = *texture.getTexCoordArray();
    const std::string said = limitedRead(limit, [&] { return read(texture, input); });
    if (!said.empty()) return said;
    const std::string changed = before.differences(SetState(*texture.getIFS(), false));
    if (!changed.empty()) return changed;
    if (!sameBytes(*texture.getTexCoordArray(), coords)) return "the coordinates changed";
    if (texture.getVertexGroups().size() != 8) return "the groups changed";
    return "";
  };
}

// A motion is left reset, as after any failed read.
Step motionRead() {
  return [](AddressLimit& limit, const Input& input) -> std::string {
    zv_BVHMotion motion;
    // A real motion is loaded first, so that the zero joints and frames expected below are the
    // work of the failed read and not the state of a new object.
    if (!motion.ReadBVHFile(zvtest::dataPath("bvh_walk.bvh"))) return "no motion to start from";
    const std::string said = limitedRead(limit, [&] { return motion.ReadBVHFile(input.path); });
    if (!said.empty()) return said;
    if (motion.getJointCount() != 0 || motion.getFrameCount() != 0)
      return "the motion is not reset";
    return "";
  };
}

// A solid built from the grid's face set (putSolid) or arrays (makeIFSet).
Step solidBuild(int form) {
  // form picks the build: 0 is putSolid, 1 is makeIFSet from plain arrays, 2 is makeIFSet from
  // lists. All the input is made before the limit starts, so only what the build itself allocates
  // counts against the headroom.
  return [form](AddressLimit& limit, const Input&) -> std::string {
    GridArrays grid;
    zv_IndexFaceSet set;
    set.makeIFSet(Grid::triangleCount(), 3, grid.ids.data(), Grid::vertexCount(),
                  grid.positions.data(), 0);
    // Matters most for form 0, where the set is the source and must come through the failed build
    // unchanged. The other two forms do not use the set.
    const SetState before(set, false);
    std::vector<std::vector<int>> faces;
    // One small vector per triangle, more than 200,000 of them, so they are made only for the form
    // that reads them.
    if (form == 2) {
      for (size_t i = 0; i < grid.ids.size(); i += 3)
        faces.push_back({grid.ids[i], grid.ids[i + 1], grid.ids[i + 2]});
    }
    zv_Solid solid;
    fillSolid(&solid);
    if (!limit.begin()) return "the limit could not be set";
    // Only form 2 keeps a result. For forms 0 and 1 this stays false, and the verdict rests on the
    // state of the solid alone.
    bool made = false;
    if (form == 0) set.putSolid(&solid);
    if (form == 1)
      solid.makeIFSet(Grid::triangleCount(), 3, grid.ids.data(), Grid::vertexCount(),
                      grid.positions.data(), 0);
    if (form == 2) made = solid.makeIFSet(&faces, &grid.positions, 0);
    limit.end();
    if (made) return "the build succeeded";
    const std::string changed = before.differences(SetState(set, false));
    if (!changed.empty()) return "the face set: " + changed;
    return emptiedSolid(solid);
  };
}

// One row of the table. A row without a file also has an empty writer, which must not be called. A
// row without a class name expects no report at all.
struct Case {
  const char* name;
  const char* file;  // the grid's file, null for none
  Writer writer;
  Needs needs;
  Step step;
  const char* className;  // the report's; null for none
  const char* funcName;
  const char* source;  // what the report names instead of the file, or null
};

// Gives the exact text expected from the child. A path appears in double quotes, while a source
// such as "the text" stands without them. The call inside is qualified because the helper in
// zvtest has the same name.
std::string memoryReport(const Case& c, const std::string& path) {
  if (!c.className) return "";
  return zvtest::memoryReport(c.className, c.funcName,
                              c.source ? std::string(c.source) : "\"" + path + "\"");
}

// The argument is the member call itself and may use in, the lambda's parameter, so renaming that
// parameter breaks the table. Commas inside the call's own parentheses do not split the macro
// argument.
#define SET(call) faceSetRead([](zv_IndexFaceSet& s, const Input& in) { return s.call; })
#define SOLID(call) solidRead([](zv_Solid& s, const Input& in) { return s.call; })
#define IFS(call) ifsTextureRead([](zv_IFSTexture& t, const Input& in) { return t.call; })

TEST(MemoryLimit, EveryReadEntryPointAndBuildFailsWithItsTargetWhole) {
  // When this returns false, the test ends here without running a single case.
  if (!zvtest::runsInFreshProgram()) return;
  const Writer stl = text(writeSTL), smf = text(writeSMF), hrc = text(writeHRC),
               rds = text(writeRDS), dxf = text(writeDXF), vrml = text(writeVRML),
               srf = text(writeSRF), mqo = text(writeMQO), x = text(writeX), bvh = text(writeBVH);
  // Rows with the same file name must have the same writer, because the file is written only at
  // the first of them. Several entry points appear twice so that their overload for a single
  // material is run as well.
  const std::vector<Case> cases = {
      {"face set STL", "grid.stl", stl, Needs::kPath, SET(readSTLFile(in.path, false, 0.0)),
       "zv_STLParser", "ReadSTLFile", nullptr},
      {"face set STL merged", "grid.stl", stl, Needs::kPath,
       SET(readSTLFile(in.path, true, 0.0)), "zv_STLParser", "ReadSTLFile", nullptr},
      {"face set SMF", "grid.smf", smf, Needs::kPath, SET(readSMFFile(in.path)),
       "zv_SMFParser", "ReadSMFFile", nullptr},
      {"face set HRC", "grid.hrc", hrc, Needs::kPath, SET(readHRCFile(in.path)),
       "zv_HRCParser", "ReadHRCFile", nullptr},
      {"face set RDS", "grid.rds", rds, Needs::kPath, SET(readRDSFile(in.path, true)),
       "zv_RDSParser", "ReadRDSFile", nullptr},
      {"face set DXF", "grid.dxf", dxf, Needs::kPath, SET(readDXFFile(in.path, true)),
       "zv_DXFParser", "ReadDXFFile", nullptr},
      {"face set VRML", "grid.wrl", vrml, Needs::kPath,
       SET(readVRMLFile(in.path, true, true)), "zv_VRMLParser", "ReadVRMLFile", nullptr},
      {"face set MQO", "grid.mqo", mqo, Needs::kPath,
       SET(readMQOFile(in.path, "obj1", true, true, true)), "zv_MQOParser", "ReadMQOFile",
       nullptr},
      {"face set MQO one material", "grid.mqo", mqo, Needs::kPath,
       SET(readMQOFile(in.path, "obj1", 0, true, false, false)), "zv_MQOParser", "ReadMQOFile",
       nullptr},
      {"face set MQO text", "grid.mqo", mqo, Needs::kText,
       SET(readMQOData(in.text.c_str(), "obj1", true, true, true)), "zv_MQOParser",
       "ReadMQOBuffer", "the text"},
      {"face set MQO text one material", "grid.mqo", mqo, Needs::kText,
       SET(readMQOData(in.text.c_str(), "obj1", 0, false, true, false)), "zv_MQOParser",
       "ReadMQOBuffer", "the text"},
      {"face set .x", "grid.x", x, Needs::kPath,
       faceSetRead([](zv_IndexFaceSet& s, const Input& in) {
         // Written out instead of using SET, which has no place for the second argument of
         // faceSetRead: true asks for a posed skinned mesh as the starting content.
         return s.readD3DXFile(in.path, "", false);
       }, true),
       "zv_D3DXParser", "ReadD3DXFile", nullptr},
      {"face set .x one material", "grid.x", x, Needs::kPath,
       faceSetRead([](zv_IndexFaceSet& s, const Input& in) {
         return s.readD3DXFile(in.path, "Grid", 0, false);
       }, true),
       "zv_D3DXParser", "ReadD3DXFile", nullptr},
      {"solid STL", "grid.stl", stl, Needs::kPath, SOLID(readSTLFile(in.path, true, 0.0)),
       "zv_STLParser", "ReadSTLFile", nullptr},
      {"solid SMF", "grid.smf", smf, Needs::kPath, SOLID(readSMFFile(in.path)),
       "zv_SMFParser", "ReadSMFFile", nullptr},
      {"solid HRC", "grid.hrc", hrc, Needs::kPath, SOLID(readHRCFile(in.path)),
       "zv_HRCParser", "ReadHRCFile", nullptr},
      {"solid RDS", "grid.rds", rds, Needs::kPath, SOLID(readRDSFile(in.path, false)),
       "zv_RDSParser", "ReadRDSFile", nullptr},
      {"solid DXF", "grid.dxf", dxf, Needs::kPath, SOLID(readDXFFile(in.path, true)),
       "zv_DXFParser", "ReadDXFFile", nullptr},
      {"solid VRML", "grid.wrl", vrml, Needs::kPath,
       SOLID(readVRMLFile(in.path, false, true)), "zv_VRMLParser", "ReadVRMLFile", nullptr},
      {"solid SRF", "grid.srf", srf, Needs::kPath, SOLID(readSRFFile(in.path)),
       "zv_SRFParser", "ReadSRFFile", nullptr},
      {"solid MQO", "grid.mqo", mqo, Needs::kPath,
       SOLID(readMQOFile(in.path, "obj1", true, true, false)), "zv_MQOParser", "ReadMQOFile",
       nullptr},
      {"solid MQO one material", "grid.mqo", mqo, Needs::kPath,
       SOLID(readMQOFile(in.path, "obj1", 0, true, false, true)), "zv_MQOParser",
       "ReadMQOFile", nullptr},
      {"solid .x", "grid.x", x, Needs::kPath, SOLID(readD3DXFile(in.path, "", true)),
       "zv_D3DXParser", "ReadD3DXFile", nullptr},
      {"solid .x one material", "grid.x", x, Needs::kPath,
       SOLID(readD3DXFile(in.path, "", 0, true)), "zv_D3DXParser", "ReadD3DXFile", nullptr},
      {"solid native file", "grid.zvd", writeNativeFile, Needs::kPath,
       SOLID(readDataFile(in.path, true)), "zv_FileInput", "ReadDataFile", nullptr},
      {"solid native open file", "grid_data.zvd", writeNativeData, Needs::kOpenFile,
       SOLID(readDataFile(in.file, 0, true)), "zv_FileInput", "ReadDataFile", "the open file"},
      {"mesh texture MQO", "grid.mqo", mqo, Needs::kPath, meshTextureRead(),
       "zv_MQOParser", "ReadMQOFile", nullptr},
      {"face-set texture MQO", "grid.mqo", mqo, Needs::kPath,
       IFS(readMQOFile(in.path, "obj1", -1, true)), "zv_MQOParser", "ReadMQOFile", nullptr},
      {"face-set texture MQO text", "grid.mqo", mqo, Needs::kText,
       IFS(readMQOData(in.text.c_str(), "obj1", -1, false)), "zv_MQOParser", "ReadMQOBuffer",
       "the text"},
      {"face-set texture .x", "grid.x", x, Needs::kPath, IFS(readD3DXFile(in.path, "", -1)),
       "zv_D3DXParser", "ReadD3DXFile", nullptr},
      {"BVH motion", "walk.bvh", bvh, Needs::kPath, motionRead(), "zv_BVHMotion",
       "ReadBVHFile", nullptr},
      {"putSolid", nullptr, nullptr, Needs::kPath, solidBuild(0), nullptr, nullptr, nullptr},
      {"makeIFSet arrays", nullptr, nullptr, Needs::kPath, solidBuild(1), nullptr, nullptr,
       nullptr},
      {"makeIFSet lists", nullptr, nullptr, Needs::kPath, solidBuild(2), nullptr, nullptr,
       nullptr},
  };
  // Lives outside the loop, so that each file serves all its cases and is removed only when the
  // test is over.
  Files files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is written here, before runLimited, and so without any limit. The builds have no
    // file and get an empty path, which their step ignores.
    const std::string path = c.file ? files.get(c.file, c.writer) : std::string();
    // The lambda's return value is the verdict: an empty string for a case that went as it should,
    // otherwise a few words on what went wrong.
    const zvtest::LimitedRun run = zvtest::runLimited(kHeadroom, [&](AddressLimit& limit) {
      Input input = prepare(path, c.needs);
      std::string said = c.step(limit, input);
      if (input.file) std::fclose(input.file);
      return said;
    });
    // An ASSERT, because a child killed by a signal leaves no verdict worth comparing; the
    // remaining cases are then skipped. The checks after it are EXPECTs, so one case can show
    // several mismatches and the next one still runs.
    ASSERT_TRUE(run.exited) << "the child ended by a signal";
    EXPECT_EQ(run.verdict, "");
    EXPECT_EQ(run.exitCode, 0);
    // Compared as a whole, so a missing report, a second one or one naming another source fails
    // the case.
    EXPECT_EQ(run.reports, memoryReport(c, path));
  }
}

}  // namespace

#endif
