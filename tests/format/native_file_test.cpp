// The native data file: exact bytes of small solids, round trips of ids, free
// lists, links and materials in both forms, and files that must be refused
// without touching memory they do not back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "../solid/random_editor.h"
#include "report_capture.h"
#include "format/zv_FileInput.h"
#include "format/zv_FileOutput.h"
#include "solid/zv_Solid.h"

namespace {

// The form numbers are shared by the write calls, the open-file read and CheckFileType, which
// returns 0 for text, 1 for binary and 2 for neither. Changing them here alone would break the
// detection table, which spells the same values as plain numbers.
constexpr int kText = 0;
constexpr int kBinary = 1;

// The process id keeps test processes that run at the same time from overwriting each other's
// files. Two calls with one name in one process give the same path, so a name must not be used for
// two files that have to exist together.
std::string tempPath(const std::string& name) {
  return testing::TempDir() + "zv_native_" + name + "_" + std::to_string(::getpid());
}

// Binary mode keeps carriage returns and zero bytes as they are on disk. A file that cannot be
// opened comes back as an empty string rather than as a failure, so callers compare the contents
// or the size.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the path held. The stream closes when the function returns, so the bytes are
// on disk before the caller hands the path to a reader.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Lowest byte first, whatever the byte order of the machine. The cast to unsigned makes negative
// counts usable: -3 becomes FD FF FF FF.
std::string le32(int value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF);
  return bytes;
}

// Builds binary files field by field: a list of n ints gives 4n bytes, so the 17 ints of an empty
// solid make 68.
std::string le32s(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += le32(v);
  return bytes;
}

// One triangle, with shared edges: 3 vertices, 6 halves, 3 edges, 1 loop.
void makeTriangle(zv_Solid& solid) {
  // Face corners count vertices from 1, not from 0, so {1, 2, 3} names the three entries of this
  // list in order.
  const std::vector<zv_Vector> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const std::vector<std::vector<int>> faces = {{1, 2, 3}};
  // An ASSERT in a void helper leaves just the helper. The calling test goes on, with a recorded
  // failure and a solid that may lack its triangle.
  ASSERT_TRUE(solid.MakeMesh(&vertices, &faces, nullptr, true));
}

// Looks at slots rather than live counts, since an erased element keeps its slot: a store with
// everything deleted would still fail here. The next ids must be 1 again, so no free list or old
// numbering may survive either.
void expectEmpty(const zv_Solid& solid) {
  const zv_DataBase& db = *solid.getDataBase();
  EXPECT_TRUE(db.getVertexSlots().empty());
  EXPECT_TRUE(db.getHalfSlots().empty());
  EXPECT_TRUE(db.getEdgeSlots().empty());
  EXPECT_TRUE(db.getLoopSlots().empty());
  EXPECT_EQ(db.getVertexIDAdmin().peekNewID(), 1);
  EXPECT_EQ(db.getHalfIDAdmin().peekNewID(), 1);
  EXPECT_EQ(db.getEdgeIDAdmin().peekNewID(), 1);
  EXPECT_EQ(db.getLoopIDAdmin().peekNewID(), 1);
}

// The same slots, the same live elements and the same free lists.
void expectSameStore(const zv_DataBase& a, const zv_DataBase& b) {
  // Slot counts include erased elements, so a reload that closed the gaps would fail even though
  // its live elements matched.
  EXPECT_EQ(a.getVertexSlots().size(), b.getVertexSlots().size());
  EXPECT_EQ(a.getHalfSlots().size(), b.getHalfSlots().size());
  EXPECT_EQ(a.getEdgeSlots().size(), b.getEdgeSlots().size());
  EXPECT_EQ(a.getLoopSlots().size(), b.getLoopSlots().size());
  EXPECT_TRUE(a.compare(b));
  // List equality is sensitive to order. The order matters because it decides which id the next
  // new element receives, so {2, 3} and {3, 2} are different stores.
  EXPECT_EQ(a.getVertexIDAdmin().getFreeIDs(), b.getVertexIDAdmin().getFreeIDs());
  EXPECT_EQ(a.getHalfIDAdmin().getFreeIDs(), b.getHalfIDAdmin().getFreeIDs());
  EXPECT_EQ(a.getEdgeIDAdmin().getFreeIDs(), b.getEdgeIDAdmin().getFreeIDs());
  EXPECT_EQ(a.getLoopIDAdmin().getFreeIDs(), b.getLoopIDAdmin().getFreeIDs());
}

TEST(NativeFile, EmptySolidWritesTheExactFileInBothFormsAndReadsBack) {
  zv_Solid solid;
  const std::string text = tempPath("empty_text");
  const std::string binary = tempPath("empty_binary");
  ASSERT_TRUE(solid.writeDataFile(text, kText));
  ASSERT_TRUE(solid.writeDataFile(binary, kBinary));
  // The text form spells out empty sections too: four tags with no records, then four allocator
  // sections of a name and a line with two zeros. A reader relies on these tags being there, as
  // the missing-tag cases further down show.
  EXPECT_EQ(readBytes(text),
            "$ZV_DATA_FILE$\n$VER: 2 0 1 $\nnum\t0\t0\t0\t0\nvData\nhData\neData\nlData\n"
            "vadmin\n\t0\t0\nhadmin\n\t0\t0\neadmin\n\t0\t0\nladmin\n\t0\t0\n");
  const std::string bytes = readBytes(binary);
  // Four header ints, five more before the records, none of which exist here, then two for each of
  // the four allocators: 4 + 5 + 8 = 17. The magic number is stored lowest byte first, hence 0B B0
  // 56 05.
  EXPECT_EQ(bytes, le32s({0x0556B00B, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(bytes.size(), 68u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x0B\xB0\x56\x05", 4));

  for (const std::string& path : {text, binary}) {
    zv_Solid loaded;
    // The target starts with a triangle so that an empty result proves the read cleared the old
    // contents. With a fresh solid, a read that did nothing would pass as well.
    makeTriangle(loaded);
    EXPECT_TRUE(loaded.readDataFile(path, true)) << path;
    expectEmpty(loaded);
    std::remove(path.c_str());
  }
}

TEST(NativeFile, TriangleReloadsWithItsCountsAndNextIds) {
  zv_Solid solid;
  makeTriangle(solid);
  const std::string text = tempPath("tri_text");
  const std::string binary = tempPath("tri_binary");
  ASSERT_TRUE(solid.writeDataFile(text, kText));
  ASSERT_TRUE(solid.writeDataFile(binary, kBinary));
  // 36 bytes of head, 3 vertices of 44, 6 halves of 16, 3 edges of 24, one loop of 12 and 32 for
  // the four empty allocators: 36 + 132 + 96 + 72 + 12 + 32 = 380. A change to a record's layout
  // shows here and also moves the offsets that the patched files below depend on.
  EXPECT_EQ(readBytes(binary).size(), 380u);
  // Searching backwards from position 0 can match at the very start alone, so this is a test for a
  // prefix. The rest of the vertex record is left open.
  EXPECT_EQ(readBytes(text).rfind("$ZV_DATA_FILE$\n$VER: 2 0 1 $\nnum\t3\t6\t3\t1\nvData\n"
                                  "\tv\t1\t",
                                  0),
            0u);

  for (const std::string& path : {text, binary}) {
    zv_Solid loaded;
    ASSERT_TRUE(loaded.readDataFile(path, true)) << path;
    const zv_DataBase& db = *loaded.getDataBase();
    EXPECT_EQ(db.getVertexNum(), 3);
    EXPECT_EQ(db.getHalfNum(), 6);
    EXPECT_EQ(db.getEdgeNum(), 3);
    EXPECT_EQ(db.getLoopNum(), 1);
    // Vertices 1 to 3 are in use and none is free, so the next id comes after the last slot.
    EXPECT_EQ(db.getVertexIDAdmin().peekNewID(), 4);
    expectSameStore(db, *solid.getDataBase());
    // Equality with the source covers stored values and links; this asks the reloaded solid to
    // check its own database as well.
    EXPECT_TRUE(loaded.checkDB());
    // The reloaded solid is a solid like any other: its loop tessellates
    // and it can be edited.
    EXPECT_TRUE(db.getLoop(1)->isTesselated());
    // A new vertex needs the id allocator and the slots to agree after loading, which comparing
    // them with the source does not exercise.
    EXPECT_NE(loaded.makeVertex(zv_Vector(5, 5, 5)), nullptr);
    std::remove(path.c_str());
  }
}

TEST(NativeFile, FreeIdsComeBackInTheirOrder) {
  for (int form : {kText, kBinary}) {
    zv_Solid solid;
    for (int i = 0; i < 3; ++i) ASSERT_NE(solid.makeVertex(zv_Vector(i, 0, 0)), nullptr);
    // The order of these two deletions is what the test is about: 2 is freed first, then 3, so the
    // free list reads {2, 3}.
    ASSERT_TRUE(solid.deleteVertex(solid.getVertex(2)));
    ASSERT_TRUE(solid.deleteVertex(solid.getVertex(3)));
    const std::string path = tempPath("free");
    ASSERT_TRUE(solid.writeDataFile(path, form));

    zv_Solid loaded;
    ASSERT_TRUE(loaded.readDataFile(path, true)) << form;
    const zv_DataBase& db = *loaded.getDataBase();
    EXPECT_EQ(db.getVertexIDAdmin().getFreeIDs(), (std::list<int>{2, 3})) << form;
    // Both erased vertices still hold their slots, so there are three slots for one live vertex.
    EXPECT_EQ(db.getVertexSlots().size(), 3u);
    EXPECT_FALSE(db.existVertex(2));
    EXPECT_FALSE(db.existVertex(3));
    zv_Vertex* next = loaded.makeVertex(zv_Vector(9, 9, 9));
    ASSERT_NE(next, nullptr);
    // New ids are taken from the end of the free list, so the id freed last is used first: 3 comes
    // before 2. A reader that rebuilt the list in reverse would hand out 2 here.
    EXPECT_EQ(next->getID(), 3) << form;
    std::remove(path.c_str());
  }
}

// Random edits leave erased elements whose stale links name elements that
// live on elsewhere; every such store must come back as it was.
TEST(NativeFile, RandomlyEditedStoresRoundTripInBothForms) {
  const std::string path = tempPath("random");
  for (unsigned seed = 1; seed <= 150; ++seed) {
    zvtest::EulerSolid s;
    // The seed is the sole input chosen per round, and the failure messages carry it, so a failing
    // store can be built again by itself.
    zvtest::RandomEditor editor(s.op, seed);
    editor.buildShape();
    // History is switched on after the starting shape is built, so the undo below works on the
    // edits that follow. One seed in three takes that undo, which adds stores left behind by going
    // back as well as by going forward.
    s.op.setHistoryMode(true);
    std::string name;
    for (int step = 0; step < 24; ++step) editor.edit(&name);
    if (seed % 3 == 0) s.op.undoHistory();
    // Materials, sizes and widths are carried too (values %g keeps exactly).
    for (zv_Vertex* v : s.db.getVertexSlots()) {
      // Values differ from element to element, so a reader that mixed up records or columns would
      // not compare equal. Vertex 1 gets material 1 and size 2.5, vertex 2 gets material 2 and
      // size -1.
      v->setElemMaterialID(v->getID() % 4);
      v->setSize(v->getID() % 2 ? 2.5 : -1);
    }
    for (zv_Edge* e : s.db.getEdgeSlots()) {
      // The mode is stored as an unsigned char, and the remainder keeps live ids within 0 to 2.
      // The widths 3 and -1, like the size 2.5, survive being printed with six significant digits.
      e->setElemMaterialMode(static_cast<unsigned char>(e->getID() % 3));
      e->setWidth(e->getID() % 2 ? 3 : -1);
    }
    for (zv_Loop* l : s.db.getLoopSlots()) l->setElemMaterialID(7);

    for (int form : {kText, kBinary}) {
      zv_FileOutput out;
      out.SetDataBase(&s.db);
      ASSERT_TRUE(out.WriteDataFile(path, form));
      // A new store and a new reader for each form, so nothing left from the text round can make
      // the binary round succeed.
      zv_DataBase loaded;
      zv_FileInput in;
      in.SetDataBase(&loaded);
      ASSERT_TRUE(in.ReadDataFile(path)) << "seed " << seed << " form " << form;
      expectSameStore(loaded, s.db);
      std::string why;
      zvtest::checkTopology(loaded, &why);
      // checkTopology describes what it finds in the string, which is compared instead of the
      // return value so that a failure prints the reason.
      EXPECT_EQ(why, "") << "seed " << seed;
    }
  }
  std::remove(path.c_str());
}

TEST(NativeFile, OpenFileFormsCarryTheDataWithoutHeader) {
  zv_Solid solid;
  makeTriangle(solid);
  for (int form : {kText, kBinary}) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(solid.writeDataFile(file, form));
    // Writing leaves the position at the end of the data. Without the rewind, the read would start
    // there and find nothing.
    std::rewind(file);
    zv_Solid loaded;
    // The form has to be passed in because these files lack the header from which a read by path
    // tells text from binary. The reader must be given the form the writer used.
    EXPECT_TRUE(loaded.readDataFile(file, form, true));
    expectSameStore(*loaded.getDataBase(), *solid.getDataBase());
    std::fclose(file);
  }
  zv_Solid loaded;
  // A null stream is refused in both directions with a plain false. The form is checked as well: 2
  // stands for neither form and cannot be written.
  EXPECT_FALSE(loaded.readDataFile(static_cast<FILE*>(nullptr), kText, true));
  EXPECT_FALSE(solid.writeDataFile(static_cast<FILE*>(nullptr), kText));
  EXPECT_FALSE(solid.writeDataFile(tempPath("form"), 2));
}

TEST(NativeFile, FormDetection) {
  struct Case {
    std::string bytes;
    int form;
  };
  // Text is recognised by the whole marker at the start, and anything may follow it on that line.
  // A file that ends inside the marker, or is empty, belongs to neither form.
  const std::vector<Case> cases = {
      {le32s({0x0556B00B, 2, 0, 1}), 1},
      {"$ZV_DATA_FILE$\n", 0},
      {"$ZV_DATA_FILE$ and more\n", 0},
      {"$ZV_DATA_FILE$\r\n", 0},
      {"$ZV_DATA\n", 2},
      {"$ZV", 2},
      {"", 2},
  };
  const std::string path = tempPath("detect");
  zv_FileInput in;
  for (const Case& c : cases) {
    writeBytes(path, c.bytes);
    EXPECT_EQ(in.CheckFileType(path), c.form) << c.bytes;
  }
  std::remove(path.c_str());
  // The file has just been removed, so this covers a path that cannot be opened, which gives the
  // same answer as unknown contents.
  EXPECT_EQ(in.CheckFileType(path), 2);
}

std::string textFile(const std::string& num, const std::string& body) {
  return "$ZV_DATA_FILE$\n$VER: 2 0 1 $\n" + num + "\n" + body;
}

// The four allocator sections with no free ids, as a complete text file must end. Cases that
// should fail the topology check need them, since without them the read would stop earlier with an
// end-of-file report.
const char* const kAdmins = "vadmin\n\t0\t0\nhadmin\n\t0\t0\neadmin\n\t0\t0\nladmin\n\t0\t0\n";

// The triangle's binary file (with sizes and widths) with the double at the
// offset, which must hold was, replaced by now.
std::string binaryTriangleWith(size_t offset, double was, double now) {
  // This helper returns a value, so it cannot use ASSERT. It records failures with EXPECT and
  // carries on, which is why the offset has to be checked by hand before the bytes are touched.
  zv_Solid solid;
  makeTriangle(solid);
  const std::string path = tempPath("patched");
  EXPECT_TRUE(solid.writeDataFile(path, kBinary));
  std::string bytes = readBytes(path);
  std::remove(path.c_str());
  double held = 0;
  // All eight bytes of the double must lie inside the file: with 380 bytes the last usable offset
  // is 372.
  if (offset + sizeof held > bytes.size()) {
    ADD_FAILURE() << "offset " << offset << " beyond the file";
    return bytes;
  }
  // Copying avoids reading a double from an address that may not suit one; offset 92, for example,
  // is no multiple of 8. The comparison with the old value catches a changed layout, which would
  // otherwise spoil some other field and leave the case testing the wrong thing.
  std::memcpy(&held, bytes.data() + offset, sizeof held);
  EXPECT_EQ(held, was) << "offset " << offset;
  std::memcpy(&bytes[offset], &now, sizeof now);
  return bytes;
}

// Files that must be refused: the read returns false, reports what the
// reader reports, and leaves the solid empty with ids starting again at 1.
TEST(NativeFile, MalformedFilesLeaveAnEmptySolid) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string report;
  };
  // What the reader itself reports, beside the record reports of GetElem.
  const auto own = [](int code, const std::string& message) {
    // Faults come from two operations. ReadDataFile reports head, counts, free ids and topology,
    // with a line number where a text line is to blame; GetElem reports section tags and records
    // without one. Among the GetElem codes used here the odd ones mean a tag and the even ones a
    // record: 1 and 2 for vertices, 4 for halves, 6 for edges, 7 for the loop tag.
    return zvtest::fullReport("zv_FileInput", "ReadDataFile", code, message);
  };
  // The two halves of one wire edge between vertices 1 and 2.
  const std::string wireHalves = "hData\n\th\t1\t1\t2\t2\t-1\n\th\t2\t2\t1\t1\t-1\n";
  // Each entry breaks one thing and is well formed up to that point, because the first fault ends
  // the read and decides the report. Huge counts must fail at the first record that is not there
  // instead of reserving room for them. In the broken ring, half 1 names half 2 on one side but
  // itself on the other, and half 2 does the same, so each record is valid alone and the fault
  // shows just when the halves are compared.
  const std::vector<Case> cases = {
      {"wrong first line", "$ZV_DATA_FILE\n$VER: 2 0 1 $\nnum\t0\t0\t0\t0\n",
       own(105, "Line 1: Header Error.")},
      {"missing count line", "$ZV_DATA_FILE$\n$VER: 2 0 1 $\n",
       own(110, "Line 3: End Of File Error.")},
      {"negative count", textFile("num\t-1\t0\t0\t0", "vData\n"), own(107, "Line 3: Count Error.")},
      {"count that is no number", textFile("num\t1\t0x\t0\t0", "vData\n"),
       own(106, "Line 3: Number Error.")},
      {"vertex size that is no number",
       textFile("num\t1\t0\t0\t0", "vData\n\tv\t1\t0\t0\t-1\t0 0 0 big\n"),
       zvtest::fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"coordinate with text after it",
       textFile("num\t1\t0\t0\t0", "vData\n\tv\t1\t0\t0\t-1\t0 0x 0\n"),
       zvtest::fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"counts far beyond the file", textFile("num\t2000000000\t2000000000\t0\t0", "vData\n"),
       zvtest::fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"vertex tag missing", textFile("num\t0\t0\t0\t0", "hData\n"),
       zvtest::fullReport("zv_FileInput", "GetElem", 1, "vTag Error")},
      {"vertex record in the wrong slot",
       textFile("num\t3\t0\t0\t0", "vData\n\tv\t1\t0\t0\t-1\t0 0 0\n\tv\t-1\t0\t0\t-1\t0 0 0\n"
                                   "\tv\t4\t0\t0\t-1\t0 0 0\n"),
       zvtest::fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"record letter wrong", textFile("num\t1\t0\t0\t0", "vData\n\th\t1\t0\t0\t-1\t0 0 0\n"),
       zvtest::fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"id beyond int", textFile("num\t1\t0\t0\t0", "vData\n\tv\t99999999999\t0\t0\t-1\t0 0 0\n"),
       zvtest::fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"material id below int",
       textFile("num\t1\t0\t0\t0", "vData\n\tv\t1\t-2147483649\t0\t-1\t0 0 0\n"),
       zvtest::fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"id of two signs", textFile("num\t1\t0\t0\t0", "vData\n\tv\t+-1\t0\t0\t-1\t0 0 0\n"),
       zvtest::fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"count of a sign alone", textFile("num\t+\t0\t0\t0", "vData\n"),
       own(106, "Line 3: Number Error.")},
      {"half from a vertex the file lacks",
       textFile("num\t0\t1\t0\t0", "vData\nhData\n\th\t1\t5\t1\t1\t-1\n"),
       zvtest::fullReport("zv_FileInput", "GetElem", 4, "HalfData Error")},
      {"edge naming a half the file lacks",
       textFile("num\t2\t2\t1\t0", "vData\n\tv\t1\t0\t0\t1\t0 0 0\n\tv\t2\t0\t0\t2\t1 0 0\n" +
                                       wireHalves + "eData\n\te\t1\t0\t0\t1\t9\n"),
       zvtest::fullReport("zv_FileInput", "GetElem", 6, "EdgeData Error")},
      {"loop tag missing",
       textFile("num\t0\t0\t0\t0", "vData\nhData\neData\n"),
       zvtest::fullReport("zv_FileInput", "GetElem", 7, "lTag Error")},
      // Lines: 1-3 the head, 4 vData, 5 the vertex, 6-8 the tags, 9 vadmin,
      // 10 its sizes, 11 the one free id; the file ends before line 12.
      {"allocator section cut short",
       textFile("num\t1\t0\t0\t0",
                "vData\n\tv\t1\t0\t0\t-1\t0 0 0\nhData\neData\nlData\nvadmin\n\t3\t0\n\t\t1\n"),
       own(110, "Line 12: End Of File Error.")},
      {"free id of no slot",
       textFile("num\t0\t0\t0\t0", "vData\nhData\neData\nlData\nvadmin\n\t1\t0\n\t\t1\n"),
       own(108, "Line 10: ID Error.")},
      {"allocator name missing",
       textFile("num\t0\t0\t0\t0", "vData\nhData\neData\nlData\nhadmin\n\t0\t0\n"),
       own(109, "Line 8: Syntax Error.")},
      // The free-id line holds the free count and the table size; the size
      // is not used, but it must be there and be a whole number.
      {"free-id line without the table size",
       textFile("num\t0\t0\t0\t0", "vData\nhData\neData\nlData\nvadmin\n\t0\n"),
       own(106, "Line 9: Number Error.")},
      {"table size that is no number",
       textFile("num\t0\t0\t0\t0", "vData\nhData\neData\nlData\nvadmin\n\t0\tx\n"),
       own(106, "Line 9: Number Error.")},
      {"table size with text after it",
       textFile("num\t0\t0\t0\t0", "vData\nhData\neData\nlData\nvadmin\n\t0\t0x\n"),
       own(106, "Line 9: Number Error.")},
      {"free id that is not live",
       textFile("num\t1\t0\t0\t0", "vData\n\tv\t1\t0\t0\t-1\t0 0 0\nhData\neData\nlData\n"
                                   "vadmin\n\t2\t1\n\t\t1\n\t\t1\nhadmin\n\t0\t0\neadmin\n\t0\t0\n"
                                   "ladmin\n\t0\t0\n"),
       own(108, "Line 12: ID Error.")},
      // Two halves whose next and previous disagree: a ring walk would run
      // off, so the store is refused after loading.
      {"broken ring",
       textFile("num\t2\t2\t1\t0", "vData\n\tv\t1\t0\t0\t1\t0 0 0\n\tv\t2\t0\t0\t2\t1 0 0\n"
                                   "hData\n\th\t1\t1\t2\t1\t-1\n\th\t2\t2\t1\t2\t-1\n"
                                   "eData\n\te\t1\t0\t0\t1\t2\nlData\n" +
                                       std::string(kAdmins)),
       own(112, "Topology Error.")},
      {"edge that no half names",
       textFile("num\t2\t2\t2\t0", "vData\n\tv\t1\t0\t0\t1\t0 0 0\n\tv\t2\t0\t0\t2\t1 0 0\n" +
                                       wireHalves +
                                       "eData\n\te\t1\t0\t0\t1\t2\n\te\t2\t0\t0\t1\t2\nlData\n" +
                                       std::string(kAdmins)),
       own(112, "Topology Error.")},
      {"loop whose ring its halves do not name",
       textFile("num\t2\t2\t1\t1", "vData\n\tv\t1\t0\t0\t1\t0 0 0\n\tv\t2\t0\t0\t2\t1 0 0\n" +
                                       wireHalves + "eData\n\te\t1\t0\t0\t1\t2\n"
                                       "lData\n\tl\t1\t0\t0\t1\n" + std::string(kAdmins)),
       own(112, "Topology Error.")},
      {"binary cut inside the records", le32s({0x0556B00B, 2, 0, 1, 5, 0, 0, 0, 0, 0, 0}),
       zvtest::fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"binary counts far beyond the file",
       le32s({0x0556B00B, 2, 0, 1, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0}),
       zvtest::fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"binary negative count", le32s({0x0556B00B, 2, 0, 1, 0, -3, 0, 0, 0}),
       own(107, "Count Error.")},
      {"binary free count far beyond the file",
       le32s({0x0556B00B, 2, 0, 1, 0, 0, 0, 0, 0, 0x7FFFFFFF, 0}), own(110, "End Of File Error.")},
      // A binary real that is not finite fails its record, as the text form's
      // does. The triangle's records: vertex k's three ints from byte
      // 36 + 44 (k - 1), then x, y, z and the size; the edges' four ints from
      // byte 264, then the width.
      {"binary coordinate NaN", binaryTriangleWith(92, 1.0, std::nan("")),
       zvtest::fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"binary coordinate infinite", binaryTriangleWith(144, 1.0, HUGE_VAL),
       zvtest::fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"binary coordinate negative infinite", binaryTriangleWith(56, 0.0, -HUGE_VAL),
       zvtest::fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"binary vertex size NaN", binaryTriangleWith(72, -1.0, std::nan("")),
       zvtest::fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"binary edge width infinite", binaryTriangleWith(280, -1.0, HUGE_VAL),
       zvtest::fullReport("zv_FileInput", "GetElem", 6, "EdgeData Error")},
  };
  const std::string path = tempPath("malformed");
  for (const Case& c : cases) {
    writeBytes(path, c.bytes);
    zv_Solid solid;
    // The solid holds a triangle before the read, so finding it empty afterwards shows that a
    // refused file also discards the earlier contents.
    makeTriangle(solid);
    // The capture begins after the triangle is built, so the text compared below comes from the
    // read. It is compared whole: a second report following the first would fail the case.
    zvtest::ReportCapture capture;
    EXPECT_FALSE(solid.readDataFile(path, true)) << c.what;
    EXPECT_EQ(capture.text(), c.report) << c.what;
    expectEmpty(solid);
  }
  std::remove(path.c_str());
}

TEST(NativeFile, AcceptedVariants) {
  // Slot 1 is live with material 3, mode 1 and size 4; slot 2 is erased. The vadmin section
  // matches that: one free id, a table size of 2, then the free id 2. A free list that did not
  // match the erased slots would be refused.
  const std::string twoVertices = "vData\n\tv\t1\t3\t1\t-1\t1.5 2 3 4\n\tv\t-1\t0\t0\t-1\t0 0 0\n"
                                  "hData\neData\nlData\nvadmin\n\t1\t2\n\t\t2\n"
                                  "hadmin\n\t0\t0\neadmin\n\t0\t0\nladmin\n\t0\t0\n";
  const std::string path = tempPath("variants");
  // An erased slot's record carries -1 as its id; other version numbers
  // read the same; carriage returns are blanks.
  writeBytes(path, "$ZV_DATA_FILE$\r\n$VER: 7 7 7 $\r\nnum\t2\t0\t0\t0\r\n" + twoVertices);
  zv_Solid solid;
  ASSERT_TRUE(solid.readDataFile(path, true));
  const zv_Vertex* v = solid.getDataBase()->getVertex(1);
  // Stops the test here if the vertex is missing, since the lines below read through the pointer.
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->getPosition(), zv_Vector(1.5, 2, 3));
  EXPECT_EQ(v->getSize(), 4);
  EXPECT_EQ(v->getElemMaterialID(), 3);
  EXPECT_EQ(v->getElemMaterialMode(), 1);
  EXPECT_FALSE(solid.getDataBase()->existVertex(2));

  // With the size mode off the size column is ignored.
  zv_Solid noSizes;
  ASSERT_TRUE(noSizes.readDataFile(path, false));
  // The same file gave size 4 above. With the mode off the vertex keeps -1, the value a vertex has
  // when no size was set.
  EXPECT_EQ(noSizes.getDataBase()->getVertex(1)->getSize(), -1);

  // An int may carry a '+', as the C scanners read it.
  writeBytes(path, "$ZV_DATA_FILE$\n$VER: 2 0 1 $\nnum\t+2\t0\t0\t0\n"
                   "vData\n\tv\t+1\t+3\t+1\t-1\t1.5 2 3 4\n\tv\t-1\t0\t0\t-1\t0 0 0\n"
                   "hData\neData\nlData\nvadmin\n\t1\t2\n\t\t+2\n"
                   "hadmin\n\t0\t0\neadmin\n\t0\t0\nladmin\n\t0\t0\n");
  // The plus signs stand in the count, the id, the material, the mode and the free id, so both the
  // record reader and the reader's own number parsing have to accept them.
  zv_Solid signs;
  ASSERT_TRUE(signs.readDataFile(path, true));
  ASSERT_NE(signs.getDataBase()->getVertex(1), nullptr);
  EXPECT_EQ(signs.getDataBase()->getVertex(1)->getElemMaterialID(), 3);
  EXPECT_EQ(signs.getDataBase()->getVertex(1)->getElemMaterialMode(), 1);
  EXPECT_FALSE(signs.getDataBase()->existVertex(2));
  std::remove(path.c_str());
}

TEST(NativeFile, PaletteRoundTripsInBothForms) {
  // Each material changes a different pair of properties, and the selected index is 1, so swapped
  // entries or an index left at zero would be noticed.
  zv_Palette palette;
  zv_Material red;
  red.setAmbient(1.0f, 0.0f, 0.0f);
  red.setShininess(64.0f);
  zv_Material blue;
  blue.setDiffuse(0.0f, 0.0f, 1.0f);
  blue.setAlpha(0.5f);
  palette.pushPalette(red);
  palette.pushPalette(blue);
  palette.setColorID(1);
  const std::string path = tempPath("palette");
  for (int form : {kText, kBinary}) {
    zv_FileOutput out;
    out.SetPalette(&palette);
    ASSERT_TRUE(out.WritePaletteFile(path, form));
    zv_Palette loaded;
    zv_FileInput in;
    in.SetPalette(&loaded);
    ASSERT_TRUE(in.ReadPaletteFile(path)) << form;
    EXPECT_EQ(loaded.getColorID(), 1);
    // The size is asserted before the entries are fetched. Materials are numbered from 0, unlike
    // vertices and edges, whose ids start at 1.
    ASSERT_EQ(loaded.getSize(), 2);
    EXPECT_EQ(*loaded.getMaterial(0), red);
    EXPECT_EQ(*loaded.getMaterial(1), blue);
  }
  // A count the file does not back resizes nothing.
  writeBytes(path, le32s({0x0556B00B, 2, 0, 1, 0, 0x7FFFFFFF}));
  zv_Palette untouched;
  zv_FileInput in;
  in.SetPalette(&untouched);
  EXPECT_FALSE(in.ReadPaletteFile(path));
  EXPECT_EQ(untouched.getSize(), 0);
  std::remove(path.c_str());
}

// A palette file that cannot be read reports why; a material value must be
// a finite decimal number within the float range.
TEST(NativeFile, PaletteRefusals) {
  const auto palette = [](const std::string& diffuse, const std::string& shininess) {
    return "$ZV_DATA_FILE$\n$VER: 2 0 1 $\nmat\t-1\t0\n"  // 1-3
           "\talpha\t1\n\tamb\t0.2\t0.2\t0.2\n"          // 4-5
           "\tdiff\t" + diffuse + "\n"                      // 6
           "\tspec\t0\t0\t0\n\temis\t0\t0\t0\n"          // 7-8
           "\tshini\t" + shininess + "\n";                  // 9
  };
  const auto report = [](int code, const std::string& message) {
    return zvtest::fullReport("zv_FileInput", "ReadPaletteFile", code, message);
  };
  struct Case {
    std::string what, text, report;
  };
  // The first case is the control: it shows that the template reads without a report, so the
  // refusals that follow are due to the value put in. 1e39 fits a double but exceeds the largest
  // float, about 3.4e38, so checking the parsed double for infinity would not be enough.
  std::vector<Case> cases = {
      {"the file reads", palette("0.8\t0.8\t0.8", "10"), ""},
      {"shininess beyond the float range", palette("0.8\t0.8\t0.8", "1e39"),
       report(106, "Line 9: Number Error.")},
  };
  // Standard C number parsing accepts the first four spellings, so a reader built on it has to
  // turn them away itself. 1e999 is plain decimal but overflows even a double.
  for (const char* word : {"nan", "-inf", "Infinity", "0x1p-1", "1e999"}) {
    const std::string x = word;
    cases.push_back({"diffuse " + x, palette("0.8\t" + x + "\t0.8", "10"),
                     report(106, "Line 6: Number Error.")});
  }
  const std::string path = tempPath("palette_refusals");
  for (const Case& c : cases) {
    writeBytes(path, c.text);
    zv_Palette loaded;
    zv_FileInput in;
    in.SetPalette(&loaded);
    zvtest::ReportCapture capture;
    // An empty expected report means the read should succeed, so one field gives both the wanted
    // result and the wanted text.
    EXPECT_EQ(in.ReadPaletteFile(path), c.report.empty()) << c.what;
    EXPECT_EQ(capture.text(), c.report) << c.what;
  }
  std::remove(path.c_str());
  // A missing file is named as given.
  zv_Palette loaded;
  zv_FileInput in;
  in.SetPalette(&loaded);
  // A second capture for the missing file, since those in the loop ended with their rounds.
  zvtest::ReportCapture capture;
  EXPECT_FALSE(in.ReadPaletteFile("/no_such_folder/palette"));
  EXPECT_EQ(capture.text(), report(102, "File Open Error. \"/no_such_folder/palette\": No such "
                                       "file or directory."));
}

// The binary form holds floats of any bit pattern: one that is not finite
// is refused as the text form refuses it; a folder is an open failure.
TEST(NativeFile, BinaryPaletteRefusals) {
  zv_Material red;
  red.setShininess(64.0f);
  zv_Palette palette;
  palette.pushPalette(red);
  const std::string path = tempPath("binary_palette");
  zv_FileOutput out;
  out.SetPalette(&palette);
  ASSERT_TRUE(out.WritePaletteFile(path, kBinary));
  const std::string good = readBytes(path);
  const float shininess = 64.0f;
  // Finds the field by its four bytes, 00 00 80 42 on a little-endian machine, instead of by a
  // fixed offset. The first match is taken, so 64 must not occur earlier in the file; a default
  // value that came to equal it would move the patch to another field.
  const size_t at = good.find(std::string(reinterpret_cast<const char*>(&shininess), 4));
  ASSERT_NE(at, std::string::npos);
  for (float bad : {std::nanf(""), HUGE_VALF, -HUGE_VALF}) {
    // Starts from the good bytes each time, so a round holds exactly one bad value.
    std::string bytes = good;
    std::memcpy(&bytes[at], &bad, sizeof bad);
    writeBytes(path, bytes);
    zv_Palette loaded;
    zv_FileInput in;
    in.SetPalette(&loaded);
    zvtest::ReportCapture capture;
    EXPECT_FALSE(in.ReadPaletteFile(path)) << bad;
    EXPECT_EQ(capture.text(),
              zvtest::fullReport("zv_FileInput", "ReadPaletteFile", 106, "Number Error."))
        << bad;
    // The bad value sits inside a material, after the head has been accepted. The palette must
    // still be empty, so nothing read before the fault may be left in it.
    EXPECT_EQ(loaded.getSize(), 0);
  }
  std::remove(path.c_str());
  const std::string folder = testing::TempDir();
  zv_Palette loaded;
  zv_FileInput in;
  in.SetPalette(&loaded);
  zvtest::ReportCapture capture;
  // On Linux a folder can be opened for reading, and the error appears at the first read. The
  // report must nevertheless be the open error, with the path quoted exactly as it was passed.
  EXPECT_FALSE(in.ReadPaletteFile(folder));
  EXPECT_EQ(capture.text(), zvtest::fullReport("zv_FileInput", "ReadPaletteFile", 102,
                                               "File Open Error. \"" + folder +
                                                   "\": Is a directory."));
}

}  // namespace

namespace {

// What a write reports as written reads back: a sound solid always saves,
// whatever its erased slots last held, and a live value that is not finite
// fails the write before its first byte, with a report naming it.
TEST(NativeFile, OnlyFiniteValuesAreWrittenAndEveryWrittenFileReadsBack) {
  // A block whose erased vertex last held infinities: the erased slot's
  // values are never used, so the block saves and loads back equal.
  zv_Solid block;
  block.makeBlock(2, 3, 4);
  // The vertex is made after the block and belongs to no edge, so it can be deleted again and
  // leaves one erased slot at the end of the vertex list.
  zv_Vertex* gone = block.makeVertex(zv_Vector(HUGE_VAL, -HUGE_VAL, std::nan("")));
  ASSERT_NE(gone, nullptr);
  gone->setSize(std::nan(""));
  ASSERT_TRUE(block.deleteVertex(gone));
  for (int form : {kText, kBinary}) {
    const std::string path = tempPath("erased_inf");
    zvtest::ReportCapture capture;
    ASSERT_TRUE(block.writeDataFile(path, form)) << form;
    zv_Solid loaded;
    ASSERT_TRUE(loaded.readDataFile(path, true)) << form;
    // A save that succeeded but reported a value of the erased slot would fail here.
    EXPECT_EQ(capture.text(), "") << form;
    EXPECT_TRUE(loaded.compareShape(&block)) << form;
    // A NaN is not equal to itself, so this can pass only if the comparison leaves the erased
    // slot's old values out.
    expectSameStore(*loaded.getDataBase(), *block.getDataBase());
    std::remove(path.c_str());
  }

  struct Case {
    const char* what;
    // Spoils one live value of a fresh triangle, or of the palette.
    void (*spoil)(zv_Solid*, zv_Palette*);
    std::string holder;  // "Vertex 2: position y", as the report names it
  };
  // The spoilers capture nothing, which is what lets them be stored as plain function pointers.
  // Each changes one value and leaves the rest finite, so the report has one possible culprit, and
  // its place in the text shows that the right component was named.
  const std::vector<Case> cases = {
      {"position NaN",
       [](zv_Solid* s, zv_Palette*) {
         s->getDataBase()->getVertex(2)->setPosition(zv_Vector(1, std::nan(""), 0));
       },
       "Vertex 2: position y is nan."},
      {"position infinite",
       [](zv_Solid* s, zv_Palette*) {
         s->getDataBase()->getVertex(3)->setPosition(zv_Vector(0, 0, -HUGE_VAL));
       },
       "Vertex 3: position z is -inf."},
      {"size NaN",
       [](zv_Solid* s, zv_Palette*) { s->getDataBase()->getVertex(1)->setSize(std::nan("")); },
       "Vertex 1: size is nan."},
      {"size infinite",
       [](zv_Solid* s, zv_Palette*) { s->getDataBase()->getVertex(1)->setSize(HUGE_VAL); },
       "Vertex 1: size is inf."},
      {"width NaN",
       [](zv_Solid* s, zv_Palette*) { s->getDataBase()->getEdge(2)->setWidth(std::nan("")); },
       "Edge 2: width is nan."},
      {"width infinite",
       [](zv_Solid* s, zv_Palette*) { s->getDataBase()->getEdge(3)->setWidth(HUGE_VAL); },
       "Edge 3: width is inf."},
      {"diffuse NaN",
       [](zv_Solid*, zv_Palette* p) {
         // The second material is spoiled, so the number in the report has to be the index in the
         // palette and not a constant 0.
         p->getMaterialVector()->at(1).setDiffuse(0.5f, std::nanf(""), 0.5f);
       },
       "Material 1: diffuse green is nan."},
      // A material's setters refuse values beyond their range, infinities
      // included; a NaN is the one value a material can hold.
      {"shininess NaN",
       [](zv_Solid*, zv_Palette* p) { p->getMaterialVector()->at(0).setShininess(std::nanf("")); },
       "Material 0: shininess is nan."},
  };
  const std::string path = tempPath("not_finite");
  const std::string older = "an older file\n";
  // Eight cases in two forms, with one write by path and two into a stream for each, make 48
  // writes that must be refused.
  for (const Case& c : cases) {
    for (int form : {kText, kBinary}) {
      zv_Solid solid;
      makeTriangle(solid);
      // Both a solid and a palette are set up whatever the case spoils, so one output object
      // serves every operation. Two materials are needed because one case reaches for index 1.
      zv_Palette palette;
      palette.pushPalette(zv_Material());
      palette.pushPalette(zv_Material());
      c.spoil(&solid, &palette);
      zv_FileOutput out;
      out.SetDataBase(solid.getDataBase());
      out.SetPalette(&palette);
      // The first word of the expected text decides which group of operations is run: "Material"
      // selects the palette, "Vertex" and "Edge" the data file. A new case has to keep to that
      // wording.
      const bool ofPalette = std::string(c.holder).rfind("Material", 0) == 0;
      const char* byName = ofPalette ? "WritePaletteFile" : "WriteDataFile";

      // A file of that name keeps what it held.
      writeBytes(path, older);
      zvtest::ReportCapture named;
      EXPECT_FALSE(ofPalette ? out.WritePaletteFile(path, form) : out.WriteDataFile(path, form))
          << c.what << " form " << form;
      EXPECT_EQ(named.text(), zvtest::fullReport("zv_FileOutput", byName, 1,
                                                 std::string("Value Error. ") + c.holder))
          << c.what;
      // Opening a file for writing empties it, so the old contents can survive only if the values
      // are checked before the file is opened.
      EXPECT_EQ(readBytes(path), older) << c.what << " form " << form;

      // A caller's stream gets nothing, whichever operation writes into it.
      for (const bool whole : {true, false}) {
        // The report carries the name of the operation the caller used, even where two of them
        // write the same data. A write to a stream and a write by path share the name
        // WriteDataFile, but for palettes the names differ: WritePalette and WritePaletteFile.
        const char* operation = ofPalette ? (whole ? "WritePalette" : "PutPaletteData")
                                          : (whole ? "WriteDataFile" : "PutData");
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        // This capture starts while the earlier one is still in scope. The earlier text has
        // already been compared, so the reports from here on are judged by this one alone.
        zvtest::ReportCapture open;
        const bool written = ofPalette ? (whole ? out.WritePalette(file, form)
                                                : out.PutPaletteData(form, file))
                                       : (whole ? out.WriteDataFile(file, form)
                                                : out.PutData(form, file));
        EXPECT_FALSE(written) << c.what << " " << operation;
        EXPECT_EQ(open.text(), zvtest::fullReport("zv_FileOutput", operation, 1,
                                                  std::string("Value Error. ") + c.holder))
            << c.what;
        // A position of 0 in a new file shows that not even the header was written before the
        // refusal.
        EXPECT_EQ(std::ftell(file), 0L) << c.what << " " << operation << " form " << form;
        std::fclose(file);
      }
    }
  }
  std::remove(path.c_str());

  // One record at a time, the same: nothing written, the element named.
  zv_Solid solid;
  makeTriangle(solid);
  // The triangle now holds two bad values. The record calls below look just at the element they
  // are given, so each reports its own and the order of the calls sets the order of the reports.
  solid.getDataBase()->getVertex(2)->setPosition(zv_Vector(HUGE_VAL, 0, 0));
  solid.getDataBase()->getEdge(1)->setWidth(std::nan(""));
  zv_Material material;
  material.setAlpha(std::nanf(""));
  // No store or palette is set on this object: the record calls take their element directly.
  zv_FileOutput out;
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  for (int form : {kText, kBinary}) {
    zvtest::ReportCapture capture;
    EXPECT_FALSE(out.PutVertexData(form, file, solid.getDataBase()->getVertex(2)));
    EXPECT_FALSE(out.PutEdgeData(form, file, solid.getDataBase()->getEdge(1)));
    EXPECT_FALSE(out.PutMaterial(form, file, material));
    // The three reports follow one another in the captured text. A material passed alone has no
    // index, so it is called "The material" instead of being numbered.
    EXPECT_EQ(capture.text(),
              zvtest::fullReport("zv_FileOutput", "PutVertexData", 1,
                                 "Value Error. Vertex 2: position x is inf.") +
                  zvtest::fullReport("zv_FileOutput", "PutEdgeData", 1,
                                     "Value Error. Edge 1: width is nan.") +
                  zvtest::fullReport("zv_FileOutput", "PutMaterial", 1,
                                     "Value Error. The material: alpha is nan."));
    // The same stream serves both forms, so the position must still be 0 after the binary round
    // too.
    EXPECT_EQ(std::ftell(file), 0L);
  }
  std::fclose(file);

  // Without sizes and widths in the file, those it would not write may be
  // anything: the write succeeds and reads back.
  zv_Solid noSizes;
  makeTriangle(noSizes);
  noSizes.getDataBase()->getVertex(1)->setSize(std::nan(""));
  noSizes.getDataBase()->getEdge(2)->setWidth(HUGE_VAL);
  zv_FileOutput plain;
  plain.SetDataBase(noSizes.getDataBase());
  // Sizes and widths are written unless this is switched off, as the refusals above show for
  // outputs that never set it. Switched off, they are left out of the check as well as out of the
  // file.
  plain.SetSizeMode(false);
  for (int form : {kText, kBinary}) {
    ASSERT_TRUE(plain.WriteDataFile(path, form)) << form;
    zv_Solid loaded;
    // The read is told to do without sizes too, matching how the file was written.
    ASSERT_TRUE(loaded.readDataFile(path, false)) << form;
    // The NaN size of vertex 1 is not in the file and cannot come back, so the shapes are compared
    // here and not the full stores.
    EXPECT_TRUE(loaded.compareShape(&noSizes)) << form;
  }
  std::remove(path.c_str());
}

}  // namespace
