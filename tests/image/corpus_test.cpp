// Walks the shared conformance corpus (PngSuite, libpng's damaged and
// bad-palette files, BMP Suite). Every file must be listed in the corpus
// README, and each read, from the file and from a sized memory block, must
// give the status and image that its row there names.
//
// "Decoded" pixels are checked against oracles that are not our readers:
// PNG against libpng's own expansion transforms, BMP against the RGB and
// alpha checksums in data/bmpsuite_pixels.txt, made with an independent
// decoder (Pillow 9.4; the alpha from the files' raw bytes).
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "image_fixtures.h"
#include "image/zv_Image.h"

using namespace imagetest;
namespace fs = std::filesystem;

namespace {

const std::string kImages = std::string(ZV_CORPUS_DIR) + "/images";

// matches() decides status, size and the whole-image outcomes, while checkRead() looks at pixels,
// and only for Decoded and Partial. AnyPicture stops at the size.
enum class Outcome { Decoded, AnyPicture, Unchanged, Zeros, Empty, Partial };

// One accepted pair of status and outcome. A README cell that allows several of either becomes one
// entry for each combination.
struct Alternative {
  int status;
  Outcome outcome;
};

struct Row {
  std::string file;  // relative to kImages
  std::vector<Alternative> alternatives;
  // Taken from the first size named in the cell and shared by its alternatives. Both stay 0 when
  // the cell names no size, which does no harm for Unchanged and Empty since those do not read
  // them.
  int width = 0;
  int height = 0;
  // The fourth table cell. checkRead() searches it for phrases that loosen or redirect the pixel
  // check, so its wording matters to the test.
  std::string note;
};

// Strips spaces only, not tabs. A blank string has no first non-space, and the test for npos comes
// first because substr(npos) would throw.
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  const size_t b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// One "status and image" cell, e.g. "0: 32×32 decoded", "2: the image is
// left as it was", "0 with the true picture (127×64), or 2 and the image is
// empty or 127×64 with every byte 0".
bool parseCell(const std::string& cell, Row& row) {
  static const std::regex size("([0-9]+)×([0-9]+)");
  std::smatch m;
  if (std::regex_search(cell, m, size)) {
    row.width = std::stoi(m[1]);
    row.height = std::stoi(m[2]);
  }
  size_t start = 0;
  while (start < cell.size()) {
    // Only a comma followed by "or" separates alternatives. The plain "or" in "empty or 127×64
    // with every byte 0" stays inside its part and gives two outcomes for the same status.
    size_t end = cell.find(", or ", start);
    const std::string part = cell.substr(start, end == std::string::npos ? end : end - start);
    start = end == std::string::npos ? cell.size() : end + 5;
    std::vector<int> statuses;
    // Status digits stand before the first ':', 'w' or 'a', so "0: 32×32 decoded" gives status 0
    // and the digits of the size are not taken for statuses.
    for (char c : part.substr(0, part.find_first_of(":wa"))) {
      if (c >= '0' && c <= '3') statuses.push_back(c - '0');
    }
    std::vector<Outcome> outcomes;
    if (part.find("left as it was") != std::string::npos) {
      outcomes.push_back(Outcome::Unchanged);
    } else if (part.find("rows read so far") != std::string::npos) {
      outcomes.push_back(Outcome::Partial);
    } else if (part.find("true picture") != std::string::npos ||
               part.find("decoded") != std::string::npos) {
      outcomes.push_back(Outcome::Decoded);
    } else if (part.find("not fixed") != std::string::npos) {
      outcomes.push_back(Outcome::AnyPicture);
    } else {
      // Two separate tests, not an else chain, because a part may allow both an empty image and a
      // zeroed one.
      if (part.find("empty") != std::string::npos) outcomes.push_back(Outcome::Empty);
      if (part.find("every byte 0") != std::string::npos) outcomes.push_back(Outcome::Zeros);
    }
    // A part without a known status or outcome rejects the cell. The caller then records a test
    // failure but still stores the row.
    if (statuses.empty() || outcomes.empty()) return false;
    // The third example above ends up as {0, Decoded}, {2, Empty}, {2, Zeros}.
    for (int s : statuses) {
      for (Outcome o : outcomes) row.alternatives.push_back({s, o});
    }
  }
  return !row.alternatives.empty();
}

// Scans line by line, remembering the folder of the last heading, and keys each table row by
// folder plus file name, the same form as the relative paths of the directory walk. An unreadable
// README gives an empty map, which the row count in the test catches.
std::map<std::string, Row> readReadme() {
  std::map<std::string, Row> rows;
  std::ifstream in(kImages + "/README.md");
  std::string line;
  std::string folder;
  static const std::regex heading("^### ([a-z0-9/]+/) ");
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, heading)) {
      folder = m[1];
      continue;
    }
    if (folder.empty() || line.rfind("| ", 0) != 0) continue;
    std::vector<std::string> cells;
    // The leading bar is dropped so that the file name is cell 0, the status and image cell 2, and
    // the note cell 3.
    std::stringstream ss(line.substr(1));
    std::string cell;
    while (std::getline(ss, cell, '|')) cells.push_back(trim(cell));
    // Skips the table's title row and the dashed line under it, as well as tables with fewer than
    // four columns.
    if (cells.size() < 4 || cells[0] == "file" || cells[0].find("---") == 0) continue;
    Row row;
    row.file = folder + cells[0];
    row.note = cells[3];
    EXPECT_TRUE(parseCell(cells[2], row)) << row.file << ": " << cells[2];
    rows[row.file] = row;
  }
  return rows;
}

// CRC-32 values kept apart for colour and alpha, so a failure tells which of the two differs.
struct Pixels {
  uint32_t rgbCrc;
  uint32_t alphaCrc;
};

// Each line holds a file name, width, height and two hexadecimal checksums. The "bmp/" prefix
// makes the keys equal to Row::file.
std::map<std::string, Pixels> readBmpOracle() {
  std::map<std::string, Pixels> table;
  std::ifstream in(std::string(ZV_TEST_SOURCE_DIR) + "/image/data/bmpsuite_pixels.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream ss(line);
    std::string file;
    int w, h;
    std::string rgb, alpha;
    ss >> file >> w >> h >> rgb >> alpha;
    table["bmp/" + file] = {uint32_t(std::stoul(rgb, nullptr, 16)),
                            uint32_t(std::stoul(alpha, nullptr, 16))};
  }
  return table;
}

// Feeds the pixels top row first, left to right, through the getters, so the unused margin of the
// store does not enter. The order has to stay that of the oracle table, or the checksums change.
Pixels checksums(const zv_Image& image) {
  Bytes rgb;
  Bytes alpha;
  for (int y = 0; y < image.getHeight(); ++y) {
    for (int x = 0; x < image.getWidth(); ++x) {
      rgb.push_back(uint8_t(image.getR(x, y)));
      rgb.push_back(uint8_t(image.getG(x, y)));
      rgb.push_back(uint8_t(image.getB(x, y)));
      alpha.push_back(uint8_t(image.getA(x, y)));
    }
  }
  return {uint32_t(crc32(0, rgb.data(), uInt(rgb.size()))),
          uint32_t(crc32(0, alpha.data(), uInt(alpha.size())))};
}

// libpng's own reading of an accepted PNG, expanded to 8-bit RGB(A) by its
// transforms: no gamma, palette indices past the palette black (libpng pads
// the palette with zeros). Channels: 3 or 4 per pixel (out).
bool libpngReference(const Bytes& bytes, int& w, int& h, int& channels, Bytes& out) {
  // Read position for the libpng callback; at stays at or below the size of the block.
  struct Cursor {
    const Bytes* bytes;
    size_t at;
  } cursor{&bytes, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here with a nonzero value, so a file it refuses ends in
  // false with its structs freed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &cursor, [](png_structp p, png_bytep d, png_size_t n) {
    auto* c = static_cast<Cursor*>(png_get_io_ptr(p));
    // The callback must deliver exactly n bytes or not return. Comparing with what is left, rather
    // than adding n to the position, cannot overflow.
    if (n > c->bytes->size() - c->at) png_error(p, "eof");
    std::copy_n(c->bytes->data() + c->at, n, d);
    c->at += n;
  });
  png_read_info(png, info);
  // The transforms are requested after the header is read and before png_read_update_info(), which
  // works out the channels and row bytes that result from them.
  png_set_palette_to_rgb(png);
  png_set_expand_gray_1_2_4_to_8(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  w = int(png_get_image_width(png, info));
  h = int(png_get_image_height(png, info));
  channels = png_get_channels(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  out.assign(rowBytes * h, 0);
  std::vector<png_bytep> rows;
  // The pointers lead into out, which must not be resized until the image is read.
  for (int y = 0; y < h; ++y) rows.push_back(out.data() + y * rowBytes);
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

void expectPngPixels(const Bytes& bytes, const zv_Image& image, bool hasAlpha) {
  int w, h, channels;
  Bytes ref;
  ASSERT_TRUE(libpngReference(bytes, w, h, channels, ref));
  ASSERT_EQ(image.getWidth(), w);
  ASSERT_EQ(image.getHeight(), h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The step is the channel count because libpng may give four bytes where the file has no
      // alpha colour type, for instance for a palette with transparency. It counts on one byte per
      // channel.
      const unsigned char* p = &ref[(size_t(y) * w + x) * channels];
      // A transparency chunk is not applied: alpha only from RGBA files.
      const int a = hasAlpha ? p[3] : 255;
      ASSERT_EQ(rgbaAt(image, x, y), (std::vector<int>{p[0], p[1], p[2], a})) << x << "," << y;
    }
  }
}

// Offset 25 is the colour type in IHDR: 8 bytes of signature, 8 of chunk length and type, 8 of
// width and height, 1 of bit depth. Shorter data gives -1, which is no colour type.
int pngColorType(const Bytes& bytes) { return bytes.size() > 25 ? bytes[25] : -1; }

// Whether the image matches one alternative of the row.
bool matches(const Row& row, const Alternative& alt, int status, const zv_Image& image) {
  if (status != alt.status) return false;
  switch (alt.outcome) {
    case Outcome::Decoded:
    case Outcome::AnyPicture:
      return image.getWidth() == row.width && image.getHeight() == row.height;
    case Outcome::Unchanged:
      // Works only because the test puts the marker into the image before the read.
      return isMarker(image);
    case Outcome::Zeros:
      return isZeroImage(image, row.width, row.height);
    case Outcome::Empty:
      return isEmptyImage(image);
    case Outcome::Partial:
      return image.getWidth() == row.width && image.getHeight() == row.height;
  }
  return false;
}

// Picks the first alternative that fits and then checks pixels for that one only. A wrong pixel is
// a failure, not a reason to try the next alternative.
void checkRead(const Row& row, const Bytes& bytes, int status, const zv_Image& image,
               const std::map<std::string, Pixels>& bmpOracle) {
  const Alternative* hit = nullptr;
  for (const Alternative& alt : row.alternatives) {
    if (matches(row, alt, status, image)) {
      hit = &alt;
      break;
    }
  }
  ASSERT_NE(hit, nullptr) << "status " << status << ", image " << image.getWidth() << "x"
                          << image.getHeight();
  const bool isPng = row.file.rfind("png/", 0) == 0;
  if (hit->outcome == Outcome::Decoded) {
    if (isPng) {
      expectPngPixels(bytes, image, pngColorType(bytes) == PNG_COLOR_TYPE_RGB_ALPHA);
      return;
    }
    // For these rows the status and size already checked are all that is compared.
    if (row.note.find("colour is free") != std::string::npos) return;
    // "same pixels as g/pal8.bmp" names the oracle's row for files it
    // could not read.
    std::string key = row.file;
    static const std::regex same("same pixels as ([a-z]/[a-z0-9-]+\\.bmp)");
    std::smatch m;
    // A file's own oracle row wins; the note is consulted only when there is none. "same pixels as
    // g/pal8.bmp" leads to the key "bmp/g/pal8.bmp".
    if (!bmpOracle.count(key) && std::regex_search(row.note, m, same)) key = "bmp/" + m[1].str();
    auto it = bmpOracle.find(key);
    ASSERT_NE(it, bmpOracle.end()) << "no pixel oracle for " << key;
    const Pixels got = checksums(image);
    EXPECT_EQ(got.rgbCrc, it->second.rgbCrc) << "RGB of " << key;
    EXPECT_EQ(got.alphaCrc, it->second.alphaCrc) << "alpha of " << key;
  } else if (hit->outcome == Outcome::Partial) {
    // "the bottom N rows stay decoded, the rest 0"
    static const std::regex bottom("bottom ([0-9]+) rows");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(row.note, m, bottom));
    const int kept = std::stoi(m[1]);
    for (int y = 0; y < row.height; ++y) {
      // With a height of 64 and 10 rows kept, rows 54 to 63 count as decoded.
      const bool decodedRow = y >= row.height - kept;
      for (int x = 0; x < row.width; ++x) {
        ASSERT_EQ(image.getA(x, y), decodedRow ? 255 : 0) << x << "," << y;
        if (!decodedRow) {
          // Inside the image the getters give 0 to 255, so a zero sum means that all three are 0.
          ASSERT_EQ(image.getR(x, y) + image.getG(x, y) + image.getB(x, y), 0);
        }
      }
    }
  }
}

}  // namespace

TEST(ImageCorpus, EveryFileReadsAsItsReadmeSays) {
  ASSERT_TRUE(fs::is_directory(kImages)) << kImages;
  const std::map<std::string, Row> rows = readReadme();
  const std::map<std::string, Pixels> bmpOracle = readBmpOracle();
  // Lower bounds that stop the test when a table is missing or its format no longer parses.
  ASSERT_GE(rows.size(), 290u);
  ASSERT_GE(bmpOracle.size(), 50u);

  int files = 0;
  int decoded = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kImages)) {
    const std::string ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".png" && ext != ".bmp")) continue;
    const std::string rel = fs::relative(entry.path(), kImages).string();
    SCOPED_TRACE(rel);
    auto it = rows.find(rel);
    ASSERT_NE(it, rows.end()) << "not in the README";
    const Row& row = it->second;
    const Bytes bytes = readFile(entry.path().string());
    ++files;

    zv_Image fromFile;
    // Both images start as the marker, so that a read which should leave its image alone can be
    // recognised.
    makeMarker(fromFile);
    zv_Image fromMemory;
    makeMarker(fromMemory);
    int fileStatus, memoryStatus;
    if (ext == ".png") {
      fileStatus = fromFile.decodePNGFile(entry.path().string());
      memoryStatus = fromMemory.decodePNGMemory(bytes.data(), bytes.size());
    } else {
      fileStatus = fromFile.decodeBMPFile(entry.path().string());
      memoryStatus = fromMemory.decodeBMPMemory(bytes.data(), bytes.size());
    }
    {
      // A failed ASSERT inside checkRead() leaves only that function, so the memory read is still
      // checked afterwards.
      SCOPED_TRACE("from the file");
      checkRead(row, bytes, fileStatus, fromFile, bmpOracle);
    }
    {
      SCOPED_TRACE("from memory");
      checkRead(row, bytes, memoryStatus, fromMemory, bmpOracle);
    }
    // A row may allow several statuses, so each read could pass by itself and still disagree with
    // the other.
    EXPECT_EQ(fileStatus, memoryStatus);
    if (fileStatus == 0) ++decoded;
  }
  // Each file walked was found in the map under its own path, so equal counts mean that no row is
  // left over.
  EXPECT_EQ(files, int(rows.size())) << "README rows without a file";
  EXPECT_GT(decoded, 90);
}
