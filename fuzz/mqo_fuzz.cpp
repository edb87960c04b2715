// Reads arbitrary MQO text into each kind of target. A read may fail, never
// crash, read outside its lists or hang; what it accepts must be a mesh the
// target can walk, and a face set must come back through the writers.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "reader_fuzz_util.h"
#include "format/zv_FileWriter.h"
#include "image/zv_IFSTexture.h"
#include "image/zv_Image.h"
#include "format/zv_MQOParser.h"
#include "image/zv_MeshTexture.h"
#include "solid/zv_Solid.h"

namespace {

// Byte 0 bits 0-1: target (face set, solid, mesh texture, face-set
// texture); bit 2: solid flag; bit 3: texture mode; bit 4: material mode;
// bit 5: material filter 1 instead of all; bit 6: through a file (with the
// header check) instead of memory. The object read is "o".
bool readInto(zv_MQOParser* parser, const std::string& text, bool viaFile, int filter,
              bool solid) {
  if (!viaFile) return parser->ReadMQOBuffer(text.c_str(), "o", filter, solid);
  static const std::string path = "/tmp/zv_fuzz_mqo_" + std::to_string(getpid()) + ".mqo";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  const bool ok = parser->ReadMQOFile(path, "o", filter, solid);
  std::remove(path.c_str());
  return ok;
}

// The writers' fixed-form numbers must be printf's, digit for digit, for
// whatever positions a file brings.
void checkFixed(double value) {
  for (int decimals : {4, 6}) {
    char mine[512];
    char theirs[512];
    char* end = zv_FileWriter::formatFixed(mine, mine + sizeof mine, value, decimals);
    const int n = std::snprintf(theirs, sizeof theirs, "%.*f", decimals, value);
    if (!end || n < 0 || static_cast<size_t>(n) >= sizeof theirs) continue;
    if (end - mine != n || std::memcmp(mine, theirs, static_cast<size_t>(n)) != 0) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  zvfuzz::reportToNowhere();
  const uint8_t mode = data[0];
  // The reader takes zero-terminated text: anything after a zero byte is
  // not part of it.
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool solidFlag = mode & 4;
  const int filter = (mode & 32) ? 1 : -1;
  const bool viaFile = mode & 64;

  zv_MQOParser parser;
  parser.SetTextureMode(mode & 8);
  parser.SetMaterialMode(mode & 16);
  switch (mode & 3) {
    case 0: {
      zv_IndexFaceSet set;
      parser.SetTarget(&set);
      if (readInto(&parser, text, viaFile, filter, solidFlag)) {
        set.updateVertexNormals();
        for (int v = 0; v < set.getPosSize() && v < 64; ++v) {
          const zv_Vector p = set.getPosVec(v);
          checkFixed(p.x);
          checkFixed(p.y);
          checkFixed(p.z);
        }
        for (int f = 0; f < set.getFaceSize(); ++f) {
          for (int id : set.getFaceData(f)) {
            if (id < 0 || id >= set.getPosSize()) __builtin_trap();
          }
        }
        zvfuzz::checkRoundTrips(set);
      }
      break;
    }
    case 1: {
      zv_Solid solid;
      parser.SetTarget(solid.getParserData());
      if (readInto(&parser, text, viaFile, filter, solidFlag)) {
        if (!solid.checkDB()) __builtin_trap();
        zvfuzz::checkFinite(solid);
      }
      break;
    }
    case 2: {
      zv_MeshTexture mesh;
      parser.SetMeshTexture(&mesh);
      readInto(&parser, text, viaFile, filter, solidFlag);
      break;
    }
    default: {
      zv_Image image(64, 64);
      zv_IFSTexture texture(&image);
      parser.SetIFSTexture(&texture);
      if (readInto(&parser, text, viaFile, filter, solidFlag)) {
        texture.getTexCoordArray();
        texture.connectNormals();
      }
      break;
    }
  }
  return 0;
}
