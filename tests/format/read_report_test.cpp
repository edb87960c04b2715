// What every model-file reader reports when it refuses a file: for each
// reader and each target it fills, a missing file, a folder, an empty file, a
// file that is not text, a number that is not one, a count beyond what
// follows and an index out of range (where the format has counts and
// indices), each with its exact report; and the readers without a target.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "format/zv_BVHMotion.h"
#include "format/zv_D3DXParser.h"
#include "format/zv_DXFParser.h"
#include "format/zv_FileInput.h"
#include "format/zv_HRCParser.h"
#include "format/zv_MQOParser.h"
#include "format/zv_RDSParser.h"
#include "format/zv_ReadReport.h"
#include "format/zv_SMFParser.h"
#include "format/zv_SRFParser.h"
#include "format/zv_STLParser.h"
#include "format/zv_VRMLParser.h"
#include "format_test_util.h"
#include "report_capture.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"

namespace {

using zvtest::fullReport;
using zvtest::writeTemp;

// The file does not exist: named relative to the current directory, or from
// the root.
const std::string kNoFile = "\x01no file";
const std::string kNoFileAbsolute = "\x01no file, absolute";
const std::string kMissing = "no_such_folder/missing";
const std::string kMissingAbsolute = "/no_such_folder/missing";
// The name is a folder's: the test build folder.
const std::string kFolder = "\x01folder";
// The solid's expected report when it is the face set's.
const std::string kSame = "\x01same";
// The read succeeds (no report).
const std::string kReads = "\x01reads";

// A binary STL file: the 80-byte header (beginning with "solid", as many
// exporters write it), the triangle count 1 and one 50-byte record.
std::string binarySTL() {
  std::string bytes = "solid binary written by an exporter";
  bytes.resize(80, ' ');
  const std::uint32_t count = 1;
  bytes.append(reinterpret_cast<const char*>(&count), 4);
  const float record[12] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
  bytes.append(reinterpret_cast<const char*>(record), sizeof record);
  bytes.append(2, '\0');
  return bytes;
}

std::string readBytes(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
    std::fclose(f);
  }
  return bytes;
}

struct Reader {
  const char* name;
  // Null where the target has no read of the format.
  std::function<bool(zv_IndexFaceSet&, const std::string&)> set;
  std::function<bool(zv_Solid&, const std::string&)> solid;
};

struct Case {
  const char* reader;
  std::string what;
  std::string text;  // kNoFile, kNoFileAbsolute: the file does not exist
  std::string report;
  std::string solidReport = kSame;
};

const std::vector<Reader>& readers() {
  static const std::vector<Reader> list = {
      {"SMF", [](zv_IndexFaceSet& s, const std::string& f) { return s.readSMFFile(f); },
       [](zv_Solid& s, const std::string& f) { return s.readSMFFile(f); }},
      {"STL", [](zv_IndexFaceSet& s, const std::string& f) { return s.readSTLFile(f, false, 0); },
       [](zv_Solid& s, const std::string& f) { return s.readSTLFile(f, true, 0); }},
      {"HRC", [](zv_IndexFaceSet& s, const std::string& f) { return s.readHRCFile(f); },
       [](zv_Solid& s, const std::string& f) { return s.readHRCFile(f); }},
      {"RDS", [](zv_IndexFaceSet& s, const std::string& f) { return s.readRDSFile(f, false); },
       [](zv_Solid& s, const std::string& f) { return s.readRDSFile(f, true); }},
      {"DXF", [](zv_IndexFaceSet& s, const std::string& f) { return s.readDXFFile(f, false); },
       [](zv_Solid& s, const std::string& f) { return s.readDXFFile(f, true); }},
      {"VRML",
       [](zv_IndexFaceSet& s, const std::string& f) { return s.readVRMLFile(f, true, false); },
       [](zv_Solid& s, const std::string& f) { return s.readVRMLFile(f, true, true); }},
      {"MQO",
       [](zv_IndexFaceSet& s, const std::string& f) {
         return s.readMQOFile(f, "obj1", true, true, false);
       },
       [](zv_Solid& s, const std::string& f) {
         return s.readMQOFile(f, "obj1", true, true, false);
       }},
      // The text of the file, read from memory.
      {"MQO text",
       [](zv_IndexFaceSet& s, const std::string& f) {
         const std::string text = readBytes(f);
         return s.readMQOData(text.c_str(), "obj1", true, true, false);
       },
       nullptr},
      {".x", [](zv_IndexFaceSet& s, const std::string& f) { return s.readD3DXFile(f, "", false); },
       [](zv_Solid& s, const std::string& f) { return s.readD3DXFile(f, "", true); }},
      // The face set's reads that merge equal positions, as the solid's do.
      {"STL merged",
       [](zv_IndexFaceSet& s, const std::string& f) { return s.readSTLFile(f, true, 0); },
       nullptr},
      {"RDS merged",
       [](zv_IndexFaceSet& s, const std::string& f) { return s.readRDSFile(f, true); }, nullptr},
      {"DXF merged",
       [](zv_IndexFaceSet& s, const std::string& f) { return s.readDXFFile(f, true); }, nullptr},
      {"VRML merged",
       [](zv_IndexFaceSet& s, const std::string& f) { return s.readVRMLFile(f, true, true); },
       nullptr},
      // The face set has no SRF read of its own: the reader fills it directly.
      {"SRF",
       [](zv_IndexFaceSet& s, const std::string& f) {
         zv_SRFParser parser;
         parser.SetTarget(&s);
         return parser.ReadSRFFile(f);
       },
       [](zv_Solid& s, const std::string& f) { return s.readSRFFile(f); }},
      {"native", nullptr,
       [](zv_Solid& s, const std::string& f) { return s.readDataFile(f, true); }},
  };
  return list;
}

// Where a case's text is read from.
std::string pathOf(const std::string& text, const std::string& name) {
  if (text == kNoFile) return kMissing;
  if (text == kNoFileAbsolute) return kMissingAbsolute;
  if (text == kFolder) return ZV_TEST_BINARY_DIR;
  return writeTemp(name, text);
}

// The open failure's message for a missing file: the name as given and, for
// a relative one, the directory it was looked up in.
std::string openMessage(const std::string& path) {
  std::string text = "File Open Error. \"" + path + "\"";
  if (path[0] != '/') text += " (looked up in " + std::filesystem::current_path().string() + ")";
  return text + ": No such file or directory.";
}

// The open failure's message for the folder.
std::string folderMessage() {
  return "File Open Error. \"" + std::string(ZV_TEST_BINARY_DIR) + "\": Is a directory.";
}

std::string smfReport(int code, const std::string& message) {
  return fullReport("zv_SMFParser", "ReadSMFFile", code, message);
}
std::string stlReport(int code, const std::string& message) {
  return fullReport("zv_STLParser", "ReadSTLFile", code, message);
}
std::string hrcReport(int code, const std::string& message) {
  return fullReport("zv_HRCParser", "ReadHRCFile", code, message);
}
std::string rdsReport(int code, const std::string& message) {
  return fullReport("zv_RDSParser", "ReadRDSFile", code, message);
}
std::string dxfReport(int code, const std::string& message) {
  return fullReport("zv_DXFParser", "ReadDXFFile", code, message);
}
std::string vrmlReport(int code, const std::string& message) {
  return fullReport("zv_VRMLParser", "ReadVRMLFile", code, message);
}
std::string mqoReport(int code, const std::string& message) {
  return fullReport("zv_MQOParser", "ReadMQOFile", code, message);
}
std::string mqoTextReport(int code, const std::string& message) {
  return fullReport("zv_MQOParser", "ReadMQOBuffer", code, message);
}
std::string xReport(const char* operation, int code, const std::string& message) {
  return fullReport("zv_D3DXParser", operation, code, message);
}
std::string srfReport(const char* operation, int code, const std::string& message) {
  return fullReport("zv_SRFParser", operation, code, message);
}
std::string nativeReport(int code, const std::string& message) {
  return fullReport("zv_FileInput", "ReadDataFile", code, message);
}

// Good files, one per format, that the cases break one line at a time; the
// line numbers in the comments are those the reports name.
std::string smf(const std::string& vertexCount, const std::string& secondVertex,
                const std::string& face) {
  return "#$vertices " + vertexCount + "\n"  // 1
         "#$faces 1\n"                       // 2
         "v 0 0 0\n"                         // 3
         + secondVertex + "\n"               // 4
         "v 0 1 0\n"                         // 5
         + face + "\n";                      // 6
}
std::string stl(const std::string& thirdVertex, const std::string& rest) {
  return "solid t\n"              // 1
         " facet normal 0 0 1\n"  // 2
         "  outer loop\n"         // 3
         "   vertex 0 0 0\n"      // 4
         "   vertex 1 0 0\n"      // 5
         + thirdVertex + "\n"     // 6
         + rest;                  // 7 on
}
const std::string kSTLTail = "  endloop\n endfacet\nendsolid t\n";
std::string hrc(const std::string& vertexCount, const std::string& secondPosition,
                const std::string& lastVertex, const std::string& rest) {
  return "HRCH: Softimage 4D Creative Environment v3.00\n"  // 1
         "vertices " + vertexCount + "\n"                   // 2
         "{\n"                                              // 3
         "[0] position 0 0 0\n"                             // 4
         + secondPosition + "\n"                            // 5
         "[2] position 0 1 0\n"                             // 6
         "}\n"                                              // 7
         "polygons 1\n"                                     // 8
         "{\n"                                              // 9
         "[0] nodes 3\n"                                    // 10
         "{\n"                                              // 11
         "[0] vertex 0\n"                                   // 12
         "[1] vertex 1\n"                                   // 13
         + lastVertex + "\n"                                // 14
         + rest;                                            // 15 on
}
std::string rds(const std::string& secondPosition, const std::string& size,
                const std::string& polygon) {
  return "3DC\n"                  // 1
         "Vrts {\n"               // 2
         "VerS {\n"               // 3
         "Posn 0 0 0\n"           // 4
         + secondPosition + "\n"  // 5
         "Posn 0 1 0\n"           // 6
         "}\n"                    // 7
         "}\n"                    // 8
         "Pgns {\n"               // 9
         + size + "\n"            // 10
         + polygon + "\n"         // 11
         "}\n";                   // 12
}
// One 3DFACE as the DXF writer writes it.
std::string dxf(const std::string& secondX, const std::string& code20 = " 20") {
  return " 0\nSECTION\n 2\nENTITIES\n"                    // 1-4
         " 0\n3DFACE\n 8\nlayer1\n"                       // 5-8
         " 10\n0.0\n" + code20 + "\n0.0\n 30\n0.0\n"      // 9-14
         " 11\n" + secondX + "\n 21\n0.0\n 31\n0.0\n"     // 15-20
         " 12\n0.0\n 22\n1.0\n 32\n0.0\n"                 // 21-26
         " 0\nENDSEC\n 0\nEOF\n";                         // 27-30
}
std::string vrml(const std::string& secondPoint, const std::string& indices) {
  return "#VRML V2.0 utf8\n"                   // 1
         "Shape {\n"                           // 2
         " geometry IndexedFaceSet {\n"        // 3
         "  coord Coordinate {\n"              // 4
         "   point [\n"                        // 5
         "    0 0 0,\n"                        // 6
         "    " + secondPoint + ",\n"          // 7
         "    0 1 0\n"                         // 8
         "   ]\n"                              // 9
         "  }\n"                               // 10
         "  coordIndex [ " + indices + " ]\n"  // 11
         " }\n"                                // 12
         "}\n";                                // 13
}
std::string mqo(const std::string& vertexHead, const std::string& secondVertex,
                const std::string& face) {
  return "Metasequoia Document\n"      // 1
         "Format Text Ver 1.0\n"       // 2
         "\n"                          // 3
         "Object \"obj1\" {\n"         // 4
         "\t" + vertexHead + " {\n"    // 5
         "\t\t0 0 0\n"                 // 6
         "\t\t" + secondVertex + "\n"  // 7
         "\t\t0 1 0\n"                 // 8
         "\t}\n"                       // 9
         "\tface 1 {\n"                // 10
         "\t\t" + face + "\n"          // 11
         "\t}\n"                       // 12
         "}\n"                         // 13
         "Eof\n";                      // 14
}
std::string xfile(const std::string& secondVertex, const std::string& face) {
  return "xof 0303txt 0032\n"        // 1
         "Mesh {\n"                  // 2
         " 3;\n"                     // 3
         " 0;0;0;,\n"                // 4
         " " + secondVertex + ",\n"  // 5
         " 0;1;0;;\n"                // 6
         " 1;\n"                     // 7
         " " + face + ";;\n"         // 8
         "}\n";                      // 9
}
// The .x triangle with its vertex and face count lines given.
std::string xMeshText(const std::string& vertexCount, const std::string& faceCount) {
  return "xof 0303txt 0032\nMesh {\n" + vertexCount + " 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n" +
         faceCount + " 3;0,1,2;;\n}\n";
}
// The triangle in a frame, with a skin weights block whose count, indices
// and weights are given.
std::string xSkin(const std::string& entries) {
  return "xof 0303txt 0032\nFrame F {\n Mesh {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n"
         " 1;\n 3;0,1,2;;\n SkinWeights {\n  \"F\";\n" + entries +
         "  1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;\n }\n }\n}\n";
}
// The triangle, then an animation with one position key.
std::string xKey(const std::string& key) {
  return xMeshText(" 3;\n", " 1;\n") +
         "AnimationSet S {\n Animation {\n  { F }\n  AnimationKey {\n   2;\n   1;\n   " + key +
         "\n  }\n }\n}\n";
}
// The mesh step's own report, then the reader's code for the Mesh block.
std::string xMesh(int code) {
  return fullReport("zv_D3DXShapeParser", "ReadMeshData", code, "") +
         fullReport("zv_D3DXParser", "ReadData", 2, "");
}
std::string srf(const std::string& secondVertex, const std::string& face) {
  return "SURF\n"               // 1
         "V 0 0 0\n"            // 2
         + secondVertex + "\n"  // 3
         "V 0 1 0\n"            // 4
         "F\n"                  // 5
         + face + "\n"          // 6
         "E\n";                 // 7
}
std::string native(const std::string& num, const std::string& vertex, const std::string& freeIDs) {
  return "$ZV_DATA_FILE$\n$VER: 2 0 1 $\n" + num + "\n"  // 1-3
         "vData\n" + vertex + "\n"                       // 4-5
         "hData\neData\nlData\n"                         // 6-8
         "vadmin\n" + freeIDs +                          // 9, 10 and on
         "hadmin\n\t0\t0\neadmin\n\t0\t0\nladmin\n\t0\t0\n";
}

std::vector<Case> cases() {
  const std::string binary = binarySTL();
  std::vector<Case> list;
  // The files every reader refuses the same way.
  struct Common {
    const char* reader;
    std::string missing, missingAbsolute, folder, empty, notText;
  };
  const auto each = [](std::string (*report)(int, const std::string&)) {
    return Common{nullptr, report(102, openMessage(kMissing)),
                  report(102, openMessage(kMissingAbsolute)), report(102, folderMessage()),
                  report(103, "Empty File Error."), report(104, "Line 1: Not Text Error.")};
  };
  std::vector<Common> common = {
      each(smfReport), each(stlReport), each(hrcReport), each(rdsReport),
      each(dxfReport), each(vrmlReport), each(mqoReport), each(nativeReport)};
  const char* const names[] = {"SMF", "STL", "HRC", "RDS", "DXF", "VRML", "MQO", "native"};
  for (size_t i = 0; i < common.size(); ++i) common[i].reader = names[i];
  common.push_back({".x", xReport("CheckHeader", 102, openMessage(kMissing)),
                    xReport("CheckHeader", 102, openMessage(kMissingAbsolute)),
                    xReport("CheckHeader", 102, folderMessage()),
                    xReport("CheckHeader", 103, "Empty File Error."),
                    xReport("CheckHeader", 104, "Line 1: Not Text Error.")});
  common.push_back({"SRF", srfReport("ReadSRFFile", 102, openMessage(kMissing)),
                    srfReport("ReadSRFFile", 102, openMessage(kMissingAbsolute)),
                    srfReport("ReadSRFFile", 102, folderMessage()),
                    srfReport("CheckHeader", 103, "Empty File Error."),
                    srfReport("CheckHeader", 104, "Line 1: Not Text Error.")});
  for (const Common& c : common) {
    list.push_back({c.reader, "missing file", kNoFile, c.missing});
    list.push_back({c.reader, "missing file named from the root", kNoFileAbsolute,
                    c.missingAbsolute});
    list.push_back({c.reader, "a folder", kFolder, c.folder});
    list.push_back({c.reader, "empty file", "", c.empty});
    list.push_back({c.reader, "binary STL", binary, c.notText});
  }

  const std::string v2 = "v 1 0 0", f3 = "f 1 2 3";
  const std::string p2 = "[1] position 1 0 0", n3 = "[2] vertex 2", hrcEnd = "}\n}\n";
  const std::string posn = "Posn 1 0 0";
  const std::vector<Case> formats = {
      // SMF: counts, coordinates and ids.
      {"SMF", "bad number", smf("3", "v 1 0 blah", f3), smfReport(106, "Line 4: Number Error.")},
      {"SMF", "count that is no number", smf("three", v2, f3),
       smfReport(106, "Line 1: Number Error.")},
      {"SMF", "count beyond what follows", smf("4", v2, f3),
       smfReport(107, "Line 1: Count Error.")},
      {"SMF", "id out of range", smf("3", v2, "f 1 2 4"), smfReport(108, "Line 6: ID Error.")},
      {"SMF", "no count lines", "v 0 0 0\n", smfReport(105, "Line 1: Header Error.")},
      // STL: vertex coordinates; the format has no counts or ids.
      {"STL", "bad number", stl("   vertex 0 0 blah", kSTLTail),
       stlReport(106, "Line 6: Number Error.")},
      {"STL", "missing coordinate", stl("   vertex 0 1", kSTLTail),
       stlReport(106, "Line 6: Number Error.")},
      {"STL", "ends inside a loop", stl("   vertex 0 1 0", ""),
       stlReport(110, "Line 7: End Of File Error.")},
      {"STL", "loop inside a loop", stl("  outer loop", kSTLTail),
       stlReport(109, "Line 6: Syntax Error.")},
      {"STL", "no solid", "facet\n", stlReport(105, "Line 1: Header Error.")},
      {"STL", "a zero byte after a text header", std::string("solid t\n facet\0\n", 16),
       stlReport(104, "Line 2: Not Text Error.")},
      // A face set holds triangles or quads, not both; a solid takes any.
      {"STL", "triangle and quad",
       stl("   vertex 0 1 0", "  endloop\n  outer loop\n   vertex 0 0 1\n   vertex 1 0 1\n"
                              "   vertex 1 1 1\n   vertex 0 1 1\n  endloop\n"),
       stlReport(111, "Mesh Error. Faces of mixed corner counts: the face at line 8 has 4 "
                      "corners, the first face 3."),
       kReads},
      // HRC: counts, positions and vertex ids.
      {"HRC", "bad number", hrc("3", "[1] position 1 0 x", n3, hrcEnd),
       hrcReport(106, "Line 5: Number Error.")},
      {"HRC", "count beyond what follows", hrc("4", p2, n3, hrcEnd),
       hrcReport(107, "Line 2: Count Error.")},
      {"HRC", "id out of range", hrc("3", p2, "[2] vertex 3", hrcEnd),
       hrcReport(108, "Line 14: ID Error.")},
      {"HRC", "ends inside a polygon", hrc("3", p2, n3, ""),
       hrcReport(110, "Line 15: End Of File Error.")},
      // RDS: positions, the polygon size and indices.
      {"RDS", "bad number", rds("Posn 1 0 z", "PgSz 3", "Pgon 0,1,2"),
       rdsReport(106, "Line 5: Number Error.")},
      {"RDS", "count beyond what follows", rds(posn, "PgSz 4", "Pgon 0,1,2"),
       rdsReport(107, "Line 10: Count Error.")},
      {"RDS", "id out of range", rds(posn, "PgSz 3", "Pgon 0,1,3"),
       rdsReport(108, "Line 11: ID Error.")},
      // DXF: coordinates; no counts or ids.
      {"DXF", "bad number", dxf("x1.0"), dxfReport(106, "Line 16: Number Error.")},
      {"DXF", "no 3DFACE", " 0\nSECTION\n 0\nENDSEC\n 0\nEOF\n",
       dxfReport(113, "No Face Error. Only 3DFACE entities make faces: POLYLINE meshes are not "
                      "read.")},
      // Cut after line 11, " 20": its value and the "30" code are missing.
      {"DXF", "ends before the codes", dxf("1.0").substr(0, 55),
       dxfReport(110, "Line 12: End Of File Error.")},
      {"DXF", "10 not followed by 20", dxf("1.0", " 21"), dxfReport(109, "Line 11: Syntax Error.")},
      // VRML: points and indices.
      {"VRML", "bad number", vrml("1 0 q", "0, 1, 2, -1"),
       vrmlReport(106, "Line 7: Number Error.")},
      {"VRML", "index that is no number", vrml("1 0 0", "0, 1, 2.5, -1"),
       vrmlReport(106, "Line 11: Number Error.")},
      {"VRML", "id out of range", vrml("1 0 0", "0, 1, 3, -1"),
       vrmlReport(108, "Line 11: ID Error.")},
      // The second shape reuses the first one's points, which the reader
      // does not follow.
      {"VRML", "points of another shape's coord",
       vrml("1 0 0", "0, 1, 2, -1") +
           "Shape {\n geometry IndexedFaceSet {\n  coord USE C\n  coordIndex [ 0, 2, 1, -1 ]\n"
           " }\n}\n",  // the coordIndex: line 17
       vrmlReport(108, "Line 17: ID Error. The shape has no points of its own: its coord is a "
                       "USE, which is not read.")},
      // A USE elsewhere in a shape without points says nothing of the coord.
      {"VRML", "no points, and a USE of an appearance",
       "#VRML V2.0 utf8\nShape {\n appearance USE A\n geometry IndexedFaceSet {\n"
       "  coordIndex [ 0, 2, 1, -1 ]\n }\n}\n",
       vrmlReport(108, "Line 5: ID Error.")},
      {"VRML", "version 1", "#VRML V1.0 ascii\n", vrmlReport(105, "Line 1: Header Error.")},
      {"VRML", "material value that is no number",
       "#VRML V2.0 utf8\nShape {\n appearance Appearance {\n  material Material {\n"
       "   diffuseColor 1 0 x\n  }\n }\n}\n",
       vrmlReport(106, "Line 5: Number Error.")},
      // MQO: the numbers pass the format's own test (characters of numbers).
      {"MQO", "bad number", mqo("vertex 3", "1 0 x", "3 V(0 1 2)"),
       mqoReport(106, "Line 7: Number Error.")},
      {"MQO", "count beyond what follows", mqo("vertex 4", "1 0 0", "3 V(0 1 2)"),
       mqoReport(107, "Line 5: Count Error.")},
      {"MQO", "id out of range", mqo("vertex 3", "1 0 0", "3 V(0 1 3)"),
       mqoReport(108, "Line 11: ID Error.")},
      {"MQO", "version 1.1", "Metasequoia Document\nFormat Text Ver 1.1\n",
       mqoReport(105, "Line 2: Header Error.")},
      {"MQO text", "bad number", mqo("vertex 3", "1 0 x", "3 V(0 1 2)"),
       mqoTextReport(106, "Line 7: Number Error.")},
      {"MQO text", "count beyond what follows", mqo("vertex 4", "1 0 0", "3 V(0 1 2)"),
       mqoTextReport(107, "Line 5: Count Error.")},
      {"MQO text", "id out of range", mqo("vertex 3", "1 0 0", "3 V(0 1 3)"),
       mqoTextReport(108, "Line 11: ID Error.")},
      // .x: the mesh step reports its own codes, then the reader the Mesh
      // block's, without a message; the other blocks report the reader's
      // block codes.
      {".x", "bad number", xfile("1;0;q;", "3;0,1,2"), xMesh(2)},
      {".x", "count beyond what follows", "xof 0303txt 0032\nMesh {\n 5;\n 0;0;0;,\n 1;0;0;;\n",
       xMesh(2)},
      {".x", "coordinate that is a sign alone", xfile("1;-;0;", "3;0,1,2"), xMesh(2)},
      {".x", "coordinate that is a point alone", xfile("1;.;0;", "3;0,1,2"), xMesh(2)},
      {".x", "coordinate with an exponent without digits", xfile("1;0;1e;", "3;0,1,2"),
       xMesh(2)},
      {".x", "coordinate that is an exponent alone", xfile("1;E;0;", "3;0,1,2"), xMesh(2)},
      {".x", "face index that is a sign alone", xfile("1;0;0;", "3;0,-,2"), xMesh(3)},
      {".x", "face index with a sign inside", xfile("1;0;0;", "3;0,1-2,2"), xMesh(3)},
      {".x", "corner count that is no number", xfile("1;0;0;", "3.;0,1,2"), xMesh(3)},
      {".x", "vertex count without its ';'", xMeshText(" 3\n", " 1;\n"), xMesh(2)},
      {".x", "vertex count that is a ';' alone", xMeshText(" ;\n", " 1;\n"), xMesh(2)},
      {".x", "face count without its ';'", xMeshText(" 3;\n", " 1\n"), xMesh(3)},
      {".x", "face count that is a sign alone", xMeshText(" 3;\n", " -;\n"), xMesh(3)},
      {".x", "frame matrix element with an exponent without digits",
       "xof 0303txt 0032\nFrame F {\n FrameTransformMatrix {\n"
       "  1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1e;;\n }\n}\n",
       xReport("ReadData", 1, "")},
      // Only the face set takes skin weights and keys; the solid reads the mesh.
      {".x", "skin weight index that is a sign alone",
       xSkin("  1;\n  -;\n  1.0;\n"), xReport("ReadData", 5, ""), kReads},
      {".x", "skin weight that is a point alone",
       xSkin("  1;\n  0;\n  .;\n"), xReport("ReadData", 5, ""), kReads},
      {".x", "key time with a sign inside", xKey("1-0;3;0,0,0;;;"), xReport("ReadData", 6, ""),
       kReads},
      {".x", "key value that is a sign alone", xKey("1;3;0,-,0;;;"), xReport("ReadData", 6, ""),
       kReads},
      {".x", "id out of range", xfile("1;0;0;", "3;0,1,3"),
       xReport("MakeShape", 108, "Line 8: ID Error.")},
      {".x", "binary form", "xof 0303bin 0032\n",
       xReport("CheckHeader", 105, "Line 1: Header Error.")},
      // SRF: coordinates and indices, reported by the step that reads them;
      // the format has no counts.
      {"SRF", "bad number", srf("V 1 0 x", "V 0 1 2"),
       srfReport("ReadVertices", 106, "Line 3: Number Error.")},
      {"SRF", "id out of range", srf("V 1 0 0", "V 0 1 3"),
       srfReport("ReadFaces", 108, "Line 6: ID Error.")},
      // The native file: its records report their own codes.
      {"native", "bad number", native("num\t1\t0\t0\t0", "\tv\t1\t0\t0\t-1\t0 x 0", "\t0\t1\n"),
       "", fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"native", "count beyond what follows",
       native("num\t2\t0\t0\t0", "\tv\t1\t0\t0\t-1\t0 0 0", "\t0\t1\n"), "",
       fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")},
      {"native", "id out of range",
       native("num\t1\t0\t0\t0", "\tv\t1\t0\t0\t-1\t0 0 0", "\t1\t1\n\t\t5\n"), "",
       nativeReport(108, "Line 11: ID Error.")},
  };
  list.insert(list.end(), formats.begin(), formats.end());

  // No reader takes a number that is not finite: infinities and NaNs in any
  // case and with any sign, hexadecimal forms and decimals beyond the double
  // range are refused like any other word, into both targets.
  const char* const notFinite[] = {"nan", "-inf", "+Infinity", "NaN", "-NAN", "INF",
                                   "0x1p0", "0X10", "1e999", "-1E400"};
  for (const char* word : notFinite) {
    const std::string x = word;
    const std::string what = "coordinate " + x;
    list.push_back({"SMF", what, smf("3", "v 1 " + x + " 0", f3),
                    smfReport(106, "Line 4: Number Error.")});
    list.push_back({"STL", what, stl("   vertex 0 " + x + " 0", kSTLTail),
                    stlReport(106, "Line 6: Number Error.")});
    list.push_back({"HRC", what, hrc("3", "[1] position 1 " + x + " 0", n3, hrcEnd),
                    hrcReport(106, "Line 5: Number Error.")});
    list.push_back({"RDS", what, rds("Posn 1 " + x + " 0", "PgSz 3", "Pgon 0,1,2"),
                    rdsReport(106, "Line 5: Number Error.")});
    list.push_back({"DXF", what, dxf(x), dxfReport(106, "Line 16: Number Error.")});
    list.push_back({"VRML", what, vrml("1 " + x + " 0", "0, 1, 2, -1"),
                    vrmlReport(106, "Line 7: Number Error.")});
    list.push_back({"VRML", "colour " + x,
                    "#VRML V2.0 utf8\nShape {\n appearance Appearance {\n  material Material {\n"
                    "   diffuseColor 1 " + x + " 0\n  }\n }\n}\n",
                    vrmlReport(106, "Line 5: Number Error.")});
    list.push_back({"SRF", what, srf("V 1 " + x + " 0", "V 0 1 2"),
                    srfReport("ReadVertices", 106, "Line 3: Number Error.")});
    list.push_back({"native", what,
                    native("num\t1\t0\t0\t0", "\tv\t1\t0\t0\t-1\t0 " + x + " 0", "\t0\t1\n"), "",
                    fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")});
    list.push_back({"native", "vertex size " + x,
                    native("num\t1\t0\t0\t0", "\tv\t1\t0\t0\t-1\t0 0 0 " + x, "\t0\t1\n"), "",
                    fullReport("zv_FileInput", "GetElem", 2, "VertexData Error")});
  }
  // A material value is a float: beyond its range it is not finite either.
  list.push_back({"VRML", "colour beyond the float range",
                  "#VRML V2.0 utf8\nShape {\n appearance Appearance {\n  material Material {\n"
                  "   shininess 1e39\n  }\n }\n}\n",
                  vrmlReport(106, "Line 5: Number Error.")});
  // A face set keeps its positions as floats: a finite coordinate beyond
  // their range is refused by the set, and a solid, which keeps doubles,
  // takes it.
  list.push_back({"STL", "coordinate beyond the float range",
                  stl("   vertex 0 1e39 0", kSTLTail),
                  stlReport(111, "Mesh Error. A position beyond the range of the shape: vertex 3."),
                  kReads});
  // The range is the float's after rounding: a coordinate beyond the
  // largest float that rounds to it is taken (up to the last double below
  // the halfway point to the next power of two), the halfway point is not.
  for (const char* largest : {"3.4028235e38", "-3.4028235e38", "3.4028235677973362e38"}) {
    list.push_back({"STL", std::string("coordinate ") + largest + ", the largest float rounded",
                    stl(std::string("   vertex 0 ") + largest + " 0", kSTLTail), kReads});
  }
  for (const char* beyond : {"3.4028236e38", "-3.4028235677973366e38"}) {
    list.push_back({"STL", std::string("coordinate ") + beyond + ", rounded beyond the float",
                    stl(std::string("   vertex 0 ") + beyond + " 0", kSTLTail),
                    stlReport(111, "Mesh Error. A position beyond the range of the shape: "
                                   "vertex 3."),
                    kReads});
  }

  // A position beyond the float range names the vertex by its place in the
  // file, whatever the reader merged or left out: here the fifth or sixth.
  const std::string beyondFifth = "Mesh Error. A position beyond the range of the shape: vertex 5.";
  const std::string beyondSixth = "Mesh Error. A position beyond the range of the shape: vertex 6.";
  // Only the vertices the face uses are handed over.
  const std::string unusedFirst =
      "Metasequoia Document\nFormat Text Ver 1.0\nObject \"obj1\" {\n\tvertex 5 {\n"
      "\t\t9 9 9\n\t\t9 9 9\n\t\t0 0 0\n\t\t1 0 0\n\t\t0 1e39 0\n\t}\n"
      "\tface 1 {\n\t\t3 V(2 3 4)\n\t}\n}\nEof\n";
  list.push_back({"MQO", "unused vertices before one beyond the float range", unusedFirst,
                  mqoReport(111, beyondFifth), kReads});
  list.push_back({"MQO text", "unused vertices before one beyond the float range", unusedFirst,
                  mqoTextReport(111, beyondFifth)});
  list.push_back({".x", "unused vertices before one beyond the float range",
                  "xof 0303txt 0032\nMesh {\n 5;\n 9;9;9;,\n 9;9;9;,\n 0;0;0;,\n 1;0;0;,\n"
                  " 0;1e39;0;;\n 1;\n 3;2,3,4;;\n}\n",
                  xReport("MakeShape", 111, beyondFifth), kReads});
  // Merged reads hand over the distinct positions only.
  list.push_back({"STL merged", "repeated corners before one beyond the float range",
                  stl("   vertex 0 1 0", "  endloop\n  outer loop\n   vertex 0 0 0\n"
                                         "   vertex 1 0 0\n   vertex 0 1e39 0\n" + kSTLTail),
                  stlReport(111, beyondSixth)});
  list.push_back({"VRML merged", "repeated points before one beyond the float range",
                  vrml("1 0 0, 0 1 0, 0 0 0, 1 0 0, 0 1e39 0", "0, 1, 2, -1, 3, 4, 5, -1"),
                  vrmlReport(111, beyondSixth)});
  list.push_back({"RDS merged", "repeated positions before one beyond the float range",
                  "3DC\nVrts {\nVerS {\nPosn 0 0 0\nPosn 1 0 0\nPosn 0 1 0\nPosn 0 0 0\n"
                  "Posn 0 1e39 0\n}\n}\nPgns {\nPgSz 3\nPgon 0,1,2\nPgSz 3\nPgon 3,1,4\n}\n",
                  rdsReport(111, beyondFifth)});
  const std::string dxfTwoFaces =
      " 0\nSECTION\n 2\nENTITIES\n"
      " 0\n3DFACE\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n 12\n0\n 22\n1\n 32\n0\n"
      " 0\n3DFACE\n 10\n1\n 20\n0\n 30\n0\n 11\n0\n 21\n0\n 31\n0\n 12\n0\n 22\n1e39\n 32\n0\n"
      " 0\nENDSEC\n 0\nEOF\n";
  list.push_back({"DXF merged", "repeated corners before one beyond the float range", dxfTwoFaces,
                  dxfReport(111, beyondSixth)});
  list.push_back({"DXF", "corners before one beyond the float range", dxfTwoFaces,
                  dxfReport(111, beyondSixth), kReads});
  // Triangles as DXF files usually hold them, the third corner repeated as
  // the fourth: each gives four corners, so the second face's second corner
  // is the sixth, merged or not.
  const std::string dxfRepeatedFourth =
      " 0\nSECTION\n 2\nENTITIES\n"
      " 0\n3DFACE\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n 12\n0\n 22\n1\n 32\n0\n"
      " 13\n0\n 23\n1\n 33\n0\n"
      " 0\n3DFACE\n 10\n0\n 20\n0\n 30\n0\n 11\n0\n 21\n1e39\n 31\n0\n 12\n1\n 22\n0\n 32\n0\n"
      " 13\n1\n 23\n0\n 33\n0\n"
      " 0\nENDSEC\n 0\nEOF\n";
  for (const char* reader : {"DXF", "DXF merged"}) {
    list.push_back({reader, "triangles with a repeated fourth corner before one beyond the float "
                            "range",
                    dxfRepeatedFourth, dxfReport(111, beyondSixth), kReads});
  }

  // The .x reader hands over a quad as two triangles: a face is named by its
  // number in the file's face list all the same (face 3, which is the
  // mesh's fourth triangle).
  list.push_back({".x", "a third face on an edge, after a quad",
                  "xof 0303txt 0032\nMesh {\n 6;\n 0;0;0;,\n 1;0;0;,\n 1;1;0;,\n 0;1;0;,\n"
                  " 0;0;1;,\n 0;0;-1;;\n 3;\n 4;0,1,2,3;,\n 3;1,0,4;,\n 3;1,0,5;;\n}\n",
                  kReads,
                  fullReport("zv_IFSetHandle", "DefineNewEH", 2,
                             "Edge ID ... 1\nVID ... 1, 2\nRPosition ... (0, 0, 0), LPosition ... "
                             "(1, 0, 0), ") +
                      xReport("MakeShape", 111,
                              "Mesh Error. The faces do not join into a surface: face 3 does not "
                              "fit the faces before it.")});

  // A face that joins a corner to itself is named when it leaves the
  // boundary no single way on; the face set refuses its corner count.
  list.push_back({"STL", "a loop of one corner at a corner of another",
                  "solid t\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
                  "outer loop\nvertex 0 0 0\nendloop\nendsolid t\n",  // the second loop: line 7
                  stlReport(111, "Mesh Error. Faces of mixed corner counts: the face at line 7 "
                                 "has 1 corners, the first face 3."),
                  fullReport("zv_IFSetHandle", "SearchUndefLoop", 1, "Half Edge Count Error.") +
                      stlReport(111, "Mesh Error. The faces do not join into a surface: the face "
                                     "at line 7 joins a corner to itself.")});
  // A facet whose corners are all one point is to blame on its own, though
  // the build stops at it rather than at the boundary.
  list.push_back({"STL", "a facet of three equal corners",
                  "solid t\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
                  "outer loop\nvertex 5 5 5\nvertex 5 5 5\nvertex 5 5 5\nendloop\n"  // line 7
                  "endsolid t\n",
                  kReads,
                  fullReport("zv_IFSetHandle", "DefineNewEH", 2,
                             "Edge ID ... 4\nVID ... 4, 4\nRPosition ... (5, 5, 5), LPosition ... "
                             "(5, 5, 5), ") +
                      stlReport(111, "Mesh Error. The faces do not join into a surface: the face "
                                     "at line 7 joins a corner to itself.")});
  list.push_back({"SRF", "a face of one corner at a corner of another",
                  "SURF\nV 0 0 0\nV 1 0 0\nV 0 1 0\nF\nV 0 1 2\nE\nF\nV 0\nE\n",
                  srfReport("ReadSRFFile", 111, "Mesh Error. Faces of mixed corner counts: face 2 "
                                                "has 1 corners, the first face 3."),
                  fullReport("zv_IFSetHandle", "SearchUndefLoop", 1, "Half Edge Count Error.") +
                      srfReport("ReadSRFFile", 111, "Mesh Error. The faces do not join into a "
                                                    "surface: face 2 joins a corner to itself.")});

  // The mesh failure says why the shape refused the mesh, with the line of
  // the face at fault where the reader counts lines. A face set takes
  // triangles or quads, not both; a solid takes both.
  const std::string mixed = "Mesh Error. Faces of mixed corner counts: ";
  const std::string mixedTail = " has 4 corners, the first face 3.";
  list.push_back({"SMF", "triangle and quad",
                  "#$vertices 5\n#$faces 2\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -1 1 0\n"
                  "f 3 2 1\nf 5 4 3 1\n",
                  smfReport(111, mixed + "the face at line 9" + mixedTail), kReads});
  list.push_back({"HRC", "triangle and quad",
                  "HRCH: Softimage 4D Creative Environment\nvertices 5\n{\n[0] position 0 0 0\n"
                  "[1] position 1 0 0\n[2] position 1 1 0\n[3] position 0 1 0\n"
                  "[4] position -1 1 0\n}\npolygons 2\n{\n"
                  "[0] nodes 3\n{\n[0] vertex 0\n[1] vertex 1\n[2] vertex 2\n}\n"  // 12-17
                  "[1] nodes 4\n{\n[0] vertex 0\n[1] vertex 2\n[2] vertex 3\n[3] vertex 4\n}\n}\n",
                  hrcReport(111, mixed + "the face at line 18" + mixedTail), kReads});
  list.push_back({"RDS", "triangle and quad",
                  "3DC\nVrts {\nVerS {\nPosn 0 0 0\nPosn 1 0 0\nPosn 1 1 0\nPosn 0 1 0\n"
                  "Posn -1 1 0\n}\n}\nPgns {\nPgSz 3\nPgon 0,1,2\nPgSz 4\nPgon 0,2,3,4\n}\n",
                  rdsReport(111, mixed + "the face at line 15" + mixedTail), kReads});
  // A 3DFACE of the corners' x and y (z 0): two lines, then six a corner.
  const auto dxfFace = [](const std::vector<std::vector<int>>& corners) {
    std::string text = " 0\n3DFACE\n";
    for (size_t k = 0; k < corners.size(); ++k) {
      for (int axis = 0; axis < 3; ++axis) {
        const int value = axis < 2 ? corners[k][static_cast<size_t>(axis)] : 0;
        text += " " + std::to_string(10 * (axis + 1) + static_cast<int>(k)) + "\n" +
                std::to_string(value) + "\n";
      }
    }
    return text;
  };
  list.push_back({"DXF", "triangle and quad",
                  " 0\nSECTION\n 2\nENTITIES\n" + dxfFace({{0, 0}, {1, 0}, {1, 1}}) +  // 5-24
                      dxfFace({{0, 0}, {1, 1}, {0, 1}, {-1, 1}}) +                     // 25-50
                      " 0\nENDSEC\n 0\nEOF\n",
                  dxfReport(111, mixed + "the face at line 26" + mixedTail), kReads});
  list.push_back({"VRML", "triangle and quad",
                  "#VRML V2.0 utf8\nShape {\n geometry IndexedFaceSet {\n  coord Coordinate {\n"
                  "   point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, -1 1 0 ]\n  }\n"
                  "  coordIndex [ 0, 1, 2, -1,\n   0, 2, 3, 4, -1 ]\n }\n}\n",  // 7-8
                  vrmlReport(111, mixed + "the face at line 8" + mixedTail), kReads});
  // The SRF reader counts no lines: the face is named by its number.
  list.push_back({"SRF", "triangle and quad",
                  "SURF\nV 0 0 0\nV 1 0 0\nV 1 1 0\nV 0 1 0\nV -1 1 0\nF\nV 0 1 2\nE\n"
                  "F\nV 0 2 3 4\nE\n",
                  srfReport("ReadSRFFile", 111, mixed + "face 2" + mixedTail), kReads});
  // The MQO and .x readers keep only the vertices their faces use: a face
  // that names one vertex twice leaves two, too few for a face set (a
  // solid takes the face as it stands).
  list.push_back({"MQO", "two vertices", mqo("vertex 3", "1 0 0", "3 V(0 0 1)"),
                  mqoReport(111, "Mesh Error. Fewer than three vertices: 2."), kReads});
  list.push_back({".x", "two vertices", xfile("1;0;0;", "3;0,0,1"),
                  xReport("MakeShape", 111, "Mesh Error. Fewer than three vertices: 2."), kReads});
  return list;
}

const Reader* find(const char* name) {
  for (const Reader& r : readers()) {
    if (std::string(r.name) == name) return &r;
  }
  return nullptr;
}

TEST(ReadReports, EveryReaderAndTargetSaysWhyItRefuses) {
  for (const Case& c : cases()) {
    const Reader* reader = find(c.reader);
    ASSERT_NE(reader, nullptr) << c.reader;
    const std::string path = pathOf(c.text, "case");
    const std::string solidWant = c.solidReport == kSame ? c.report : c.solidReport;
    if (reader->set) {
      zv_IndexFaceSet set;
      zvtest::ReportCapture capture;
      const bool read = reader->set(set, path);
      const bool reads = c.report == kReads;
      EXPECT_EQ(read, reads) << c.reader << ", " << c.what << ", face set";
      EXPECT_EQ(capture.text(), reads ? std::string() : c.report)
          << c.reader << ", " << c.what << ", face set";
    }
    if (reader->solid) {
      zv_Solid solid;
      zvtest::ReportCapture capture;
      const bool read = reader->solid(solid, path);
      const bool reads = solidWant == kReads;
      EXPECT_EQ(read, reads) << c.reader << ", " << c.what << ", solid";
      EXPECT_EQ(capture.text(), reads ? std::string() : solidWant)
          << c.reader << ", " << c.what << ", solid";
    }
  }
}

// The BVH reader fills a motion of its own.
TEST(ReadReports, BVHSaysWhyItRefuses) {
  const auto bvh = [](const std::string& offset, const std::string& frames,
                      const std::string& lastFrame, const std::string& time = "0.033") {
    return "HIERARCHY\n"                                   // 1
           "ROOT Hips\n"                                   // 2
           "{\n"                                           // 3
           " " + offset + "\n"                             // 4
           " CHANNELS 3 Xposition Yposition Zposition\n"  // 5
           " End Site\n"                                   // 6
           " {\n"                                          // 7
           "  OFFSET 0 1 0\n"                              // 8
           " }\n"                                          // 9
           "}\n"                                           // 10
           "MOTION\n"                                      // 11
           "Frames: " + frames + "\n"                      // 12
           "Frame Time: " + time + "\n"                    // 13
           "0 0 0\n"                                       // 14
           + lastFrame + "\n";                             // 15
  };
  const auto report = [](int code, const std::string& message) {
    return fullReport("zv_BVHMotion", "ReadBVHFile", code, message);
  };
  struct BVHCase {
    std::string what;
    std::string text;
    std::string report;
  };
  std::vector<BVHCase> list = {
      {"missing file", kNoFile, report(102, openMessage(kMissing))},
      {"missing file named from the root", kNoFileAbsolute,
       report(102, openMessage(kMissingAbsolute))},
      {"a folder", kFolder, report(102, folderMessage())},
      {"empty file", "", report(103, "Empty File Error.")},
      {"binary STL", binarySTL(), report(104, "Line 1: Not Text Error.")},
      {"no hierarchy", "Frames: 1\n", report(105, "Line 1: Header Error.")},
      {"bad offset", bvh("OFFSET 0 x 0", "2", "1 1 1"), report(106, "Line 4: Number Error.")},
      {"bad frame value", bvh("OFFSET 0 0 0", "2", "1 1 x"), report(106, "Line 15: Number Error.")},
      {"frame count that is no number", bvh("OFFSET 0 0 0", "two", "1 1 1"),
       report(106, "Line 12: Number Error.")},
      {"count beyond what follows", bvh("OFFSET 0 0 0", "3", "1 1 1"),
       report(107, "Line 12: Count Error.")},
      {"frame with fewer values than channels", bvh("OFFSET 0 0 0", "2", "1 1"),
       report(107, "Line 15: Count Error.")},
      {"joint outside the hierarchy", "HIERARCHY\nJOINT A\n", report(109, "Line 2: Syntax Error.")},
      {"motion before any joint", "MOTION\nFrames: 1\n", report(109, "Line 1: Syntax Error.")},
      {"no motion", "HIERARCHY\nROOT A\n{\n OFFSET 0 0 0\n CHANNELS 0\n}\n",
       report(110, "Line 7: End Of File Error.")},
  };
  // Offsets, frame values and the frame time must be finite decimal numbers.
  for (const char* word : {"nan", "-Inf", "infinity", "0x1p-5", "1e999"}) {
    const std::string x = word;
    list.push_back({"offset " + x, bvh("OFFSET 0 " + x + " 0", "2", "1 1 1"),
                    report(106, "Line 4: Number Error.")});
    list.push_back({"frame value " + x, bvh("OFFSET 0 0 0", "2", "1 " + x + " 1"),
                    report(106, "Line 15: Number Error.")});
    list.push_back({"frame time " + x, bvh("OFFSET 0 0 0", "2", "1 1 1", x),
                    report(106, "Line 13: Number Error.")});
  }
  for (const BVHCase& c : list) {
    const std::string path = pathOf(c.text, "case.bvh");
    zv_BVHMotion motion;
    ASSERT_TRUE(motion.ReadBVHFile(writeTemp("good.bvh", bvh("OFFSET 0 0 0", "2", "1 1 1"))));
    zvtest::ReportCapture capture;
    EXPECT_FALSE(motion.ReadBVHFile(path)) << c.what;
    EXPECT_EQ(capture.text(), c.report) << c.what;
    EXPECT_EQ(motion.getJointCount(), 0) << c.what;
    EXPECT_EQ(motion.getFrameCount(), 0) << c.what;
  }
}

TEST(ReadReports, ReadersWithoutATargetRefuse) {
  const std::string path = writeTemp("any", "anything\n");
  struct NoTarget {
    std::function<bool()> read;
    std::string report;
  };
  const auto refused = [](const char* cls, const char* op) {
    return fullReport(cls, op, 101, "No Target Error.");
  };
  const std::vector<NoTarget> list = {
      {[&] { return zv_SMFParser().ReadSMFFile(path); }, refused("zv_SMFParser", "ReadSMFFile")},
      {[&] { return zv_STLParser().ReadSTLFile(path, true, 0); },
       refused("zv_STLParser", "ReadSTLFile")},
      {[&] { return zv_HRCParser().ReadHRCFile(path); }, refused("zv_HRCParser", "ReadHRCFile")},
      {[&] { return zv_RDSParser().ReadRDSFile(path, true); },
       refused("zv_RDSParser", "ReadRDSFile")},
      {[&] { return zv_DXFParser().ReadDXFFile(path, true); },
       refused("zv_DXFParser", "ReadDXFFile")},
      {[&] { return zv_VRMLParser().ReadVRMLFile(path, true, true); },
       refused("zv_VRMLParser", "ReadVRMLFile")},
      {[&] { return zv_MQOParser().ReadMQOFile(path, "obj1", -1, true); },
       refused("zv_MQOParser", "ReadMQOFile")},
      {[&] { return zv_MQOParser().ReadMQOBuffer("", "obj1", -1, true); },
       refused("zv_MQOParser", "ReadMQOBuffer")},
      {[&] { return zv_D3DXParser().ReadD3DXFile(path, "", -1, true, nullptr); },
       refused("zv_D3DXParser", "ReadD3DXFile")},
      {[&] { return zv_SRFParser().ReadSRFFile(path); }, refused("zv_SRFParser", "ReadSRFFile")},
      {[&] { return zv_FileInput().ReadDataFile(path); }, refused("zv_FileInput", "ReadDataFile")},
  };
  for (const NoTarget& c : list) {
    zvtest::ReportCapture capture;
    EXPECT_FALSE(c.read());
    EXPECT_EQ(capture.text(), c.report);
  }
}

// A solid that refuses the topology reports through its builder first; the
// reader adds its own report and leaves the solid empty.
TEST(ReadReports, RefusedTopologyReportsTwice) {
  // Three triangles on one edge: no surface has them all.
  const std::string text =
      "solid t\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
      "outer loop\nvertex 1 0 0\nvertex 0 0 0\nvertex 0 -1 0\nendloop\n"
      "outer loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 0 1\nendloop\nendsolid t\n";
  zv_Solid solid;
  solid.makeBlock(1, 1, 1);
  zvtest::ReportCapture capture;
  EXPECT_FALSE(solid.readSTLFile(writeTemp("fan.stl", text), true, 0));
  const std::string& got = capture.text();
  const std::string reader = stlReport(111,
                                       "Mesh Error. The faces do not join into a surface: the face "
                                       "at line 12 does not fit the faces before it.");
  ASSERT_GT(got.size(), reader.size());
  EXPECT_EQ(got.substr(got.size() - reader.size()), reader);
  EXPECT_EQ(got.rfind("zv_IFSetHandle::", 0), 0u) << got;
  EXPECT_TRUE(solid.isEmpty());
}

// Every reason a shape gives for refusing a mesh, as the readers word it: a
// face by its line where the reader knows it, else by its number.
TEST(ReadReports, MeshMessagesSayWhy) {
  using Refusal = zv_ParserData::MeshRefusal;
  struct MeshCase {
    Refusal why;
    int line;  // of the refusal's face; 0 unknown
    std::string message;
  };
  const std::vector<MeshCase> list = {
      {{Refusal::kNone, -1, 0, 0}, 0, "Mesh Error."},
      {{Refusal::kNoMesh, -1, 0, 0}, 0, "Mesh Error. The mesh is missing."},
      {{Refusal::kCorners, 0, 5, 0}, 4,
       "Mesh Error. The face at line 4 has 5 corners, which the shape does not take."},
      {{Refusal::kCorners, 0, 2, 0}, 0,
       "Mesh Error. Face 1 has 2 corners, which the shape does not take."},
      {{Refusal::kMixedCorners, 2, 4, 3}, 12,
       "Mesh Error. Faces of mixed corner counts: the face at line 12 has 4 corners, the first "
       "face 3."},
      {{Refusal::kMixedCorners, 2, 4, 3}, 0,
       "Mesh Error. Faces of mixed corner counts: face 3 has 4 corners, the first face 3."},
      {{Refusal::kFewVertices, -1, 2, 0}, 0, "Mesh Error. Fewer than three vertices: 2."},
      {{Refusal::kVertexID, 1, 9, 8}, 9,
       "Mesh Error. An id beyond the vertices: the face at line 9 names vertex 9 of 8."},
      {{Refusal::kVertexID, 5, 0, 8}, 0,
       "Mesh Error. An id beyond the vertices: face 6 names vertex 0 of 8."},
      {{Refusal::kTooLarge, -1, 0, 0}, 0, "Mesh Error. More corners than the shape can count."},
      {{Refusal::kSurface, 1, 0, 0}, 0,
       "Mesh Error. The faces do not join into a surface: face 2 does not fit the faces before "
       "it."},
      {{Refusal::kSurface, -1, 0, 0}, 0, "Mesh Error. The faces do not join into a surface."},
      {{Refusal::kSurface, 1, 1, 0}, 7,
       "Mesh Error. The faces do not join into a surface: the face at line 7 joins a corner to "
       "itself."},
      {{Refusal::kSurface, 0, 1, 0}, 0,
       "Mesh Error. The faces do not join into a surface: face 1 joins a corner to itself."},
      {{Refusal::kPosition, -1, 7, 0}, 0,
       "Mesh Error. A position beyond the range of the shape: vertex 7."},
  };
  for (const MeshCase& c : list) EXPECT_EQ(zv_ReadReport::MeshMessage(c.why, c.line), c.message);
}

// A number is read as what it says, in any decimal form; only what is no
// finite decimal number is refused.
TEST(ReadReports, NumbersInEveryFormRead) {
  const std::string text =
      "solid t\nouter loop\nvertex +1 .5 -2e-1\nvertex 1E2 -0 25e-2\nvertex 3. 1e+1 7\n"
      "endloop\nendsolid t\n";
  zv_IndexFaceSet set;
  ASSERT_TRUE(set.readSTLFile(writeTemp("forms.stl", text), false, 0));
  EXPECT_TRUE(zvtest::samePositions(zvtest::viewOf(set).positions,
                                    {{1, 0.5, -0.2}, {100, 0, 0.25}, {3, 10, 7}}, 1e-6));
}

}  // namespace
