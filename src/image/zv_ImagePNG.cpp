// PNG reading and writing of zv_Image through libpng.
//
// libpng reports errors by a long jump. Every library call that can fail runs
// inside a small guard function that sets the jump point and returns false
// when the library jumps back, so no C++ frame of ours is ever jumped over.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "image/zv_Image.h"
#include "platform/zv_PlatformPath.h"
#include "platform/zv_PlatformSaveFile.h"

namespace {

constexpr int kSignatureBytes = 4;
constexpr std::size_t kFullSignatureBytes = 8;

// The PNG bytes the library reads, from an open file or from a block in
// memory, in order. While the total size is known, each chunk's length is
// checked against it as the chunk's header goes by: this library version
// only warns about a huge ancillary chunk and then allocates (and clears)
// all of it, so a few bytes claiming a gigabyte chunk would cost a gigabyte.
// A chunk can be no longer than the data it stands in, so nothing sound is
// refused.
struct PngInput {
  std::FILE* file = nullptr;        // or null: read from data
  const unsigned char* data = nullptr;
  std::size_t size = SIZE_MAX;      // SIZE_MAX: not known (the block is trusted)
  std::size_t position = 0;
  std::size_t nextChunk = kFullSignatureBytes;  // offset of the next chunk header
};

std::uint32_t readBigEndian(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// Follows the chunks as their bytes go by; the library reads each chunk's
// length and type in one piece. Image data is exempt: the library streams
// it, and a cut file fails there once the header is known.
void followChunks(png_structp png, PngInput* input, png_const_bytep bytes, png_size_t count) {
  if (input->position == input->nextChunk && count >= 8 && input->size != SIZE_MAX) {
    // length, type, data and checksum
    const std::uint64_t end = input->nextChunk + 12ull + readBigEndian(bytes);
    if (end > input->size && std::memcmp(bytes + 4, "IDAT", 4) != 0) {
      png_error(png, "Chunk runs past the end of the data");
    }
    input->nextChunk = static_cast<std::size_t>(end);
  }
  input->position += count;
}

// The library's read callback for PNG data in memory.
void pngMemoryRead(png_structp png, png_bytep destination, png_size_t count) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  if (input->position > input->size || count > input->size - input->position) {
    png_error(png, "Read Error");  // jumps back to the guard
  }
  std::memcpy(destination, input->data + input->position, count);
  followChunks(png, input, destination, count);
}

// The same for a PNG file.
void pngFileRead(png_structp png, png_bytep destination, png_size_t count) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  if (std::fread(destination, 1, count, input->file) != count) png_error(png, "Read Error");
  followChunks(png, input, destination, count);
}

bool guardedReadInfo(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  return true;
}


bool guardedWrite(png_structp png, png_infop info, std::FILE* file, png_uint_32 width,
                  png_uint_32 height, bool alpha, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Without alpha the library drops each pixel's fourth byte itself.
  if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// The kinds taken: 8-bit RGB, RGBA, grey and palette, and 1-bit grey.
bool isSupported(int colorType, int bitDepth) {
  if (bitDepth == 8) {
    return colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA ||
           colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_PALETTE;
  }
  return bitDepth == 1 && colorType == PNG_COLOR_TYPE_GRAY;
}

// Height row pointers, each row allocated by itself when the library first
// writes it (or one scratch row alone), so that a file declaring a huge
// picture costs only the rows its data reaches.
struct RowBlock {
  png_bytep data = nullptr;
  png_bytepp rows = nullptr;
  std::size_t height = 0;

  bool allocatePointers(std::size_t count) {
    rows = static_cast<png_bytepp>(std::calloc(count, sizeof(png_bytep)));
    height = rows ? count : 0;
    return rows != nullptr;
  }
  ~RowBlock() {
    for (std::size_t r = 0; r < height; ++r) std::free(rows[r]);
    std::free(rows);
    std::free(data);
  }
};

// How the library's rows of one accepted kind become RGBA pixels.
struct RowFormat {
  int colorType;
  int bitDepth;
  unsigned char palette[256][4];  // palette images; indices past the palette are black
};

void convertRow(const RowFormat& format, png_const_bytep in, unsigned char* out, int width) {
  switch (format.colorType) {
    case PNG_COLOR_TYPE_RGB_ALPHA:
      if (in != out) std::memcpy(out, in, 4 * static_cast<std::size_t>(width));
      break;
    case PNG_COLOR_TYPE_RGB:
      for (int x = 0; x < width; ++x, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
      }
      break;
    case PNG_COLOR_TYPE_PALETTE:
      for (int x = 0; x < width; ++x) std::memcpy(out + 4 * x, format.palette[in[x]], 4);
      break;
    default:  // grey
      for (int x = 0; x < width; ++x, out += 4) {
        const int v = format.bitDepth == 8 ? in[x] : ((in[x / 8] >> (7 - x % 8)) & 1) * 255;
        out[0] = out[1] = out[2] = static_cast<unsigned char>(v);
        out[3] = 255;
      }
      break;
  }
}

// An interlaced image: every pass needs the whole picture, so it is read
// into rows of its own first, the store staying untouched until the end.
// A row is allocated just before the first pass that writes it; a row
// allocation failure sets *outOfMemory.
bool guardedReadInterlaced(png_structp png, png_infop info, png_uint_32 width,
                           png_uint_32 height, std::size_t rowBytes, png_bytepp rows,
                           bool* outOfMemory) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int passes = png_set_interlace_handling(png);
  png_start_read_image(png);
  for (int pass = 0; pass < passes; ++pass) {
    const bool hasColumns = PNG_PASS_COLS(width, pass) != 0;
    for (png_uint_32 y = 0; y < height; ++y) {
      if (!rows[y] && hasColumns && PNG_ROW_IN_INTERLACE_PASS(y, pass)) {
        rows[y] = static_cast<png_bytep>(std::calloc(rowBytes, 1));
        if (!rows[y]) {
          *outOfMemory = true;
          return false;
        }
      }
      png_read_row(png, rows[y], nullptr);
    }
  }
  png_read_end(png, info);
  return true;
}

// Any other image, a row at a time into the store (bottom row first, rows of
// storeRowBytes): RGBA rows are read in place, the others through scratch.
// *reached counts the store rows the reading may have written.
bool guardedReadRows(png_structp png, png_infop info, const RowFormat& format, int width,
                     int height, unsigned char* store, std::size_t storeRowBytes,
                     png_bytep scratch, int* reached) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int y = 0; y < height; ++y) {
    unsigned char* out = store + storeRowBytes * static_cast<std::size_t>(height - 1 - y);
    png_bytep in = format.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? out : scratch;
    *reached = y + 1;
    png_read_row(png, in, nullptr);
    convertRow(format, in, out, width);
  }
  png_read_end(png, info);
  return true;
}

}  // namespace

int zv_Image::decodePNG(std::FILE* file, const unsigned char* data, std::size_t size) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return ZV_IMAGE_BAD_DATA;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return ZV_IMAGE_BAD_DATA;
  }
  // Larger images are refused while reading the header, before any store.
  png_set_user_limits(png, kMaxSide, kMaxSide);
  PngInput input;
  input.data = data;
  input.size = size;
  if (file) {
    // The four signature bytes are already read.
    input.file = file;
    input.position = kSignatureBytes;
    input.size = SIZE_MAX;  // unless the file tells its size
    if (std::fseek(file, 0, SEEK_END) == 0) {
      const long end = std::ftell(file);
      if (std::fseek(file, kSignatureBytes, SEEK_SET) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return ZV_IMAGE_BAD_DATA;
      }
      if (end >= 0) input.size = static_cast<std::size_t>(end);
    }
    png_set_sig_bytes(png, kSignatureBytes);
    png_set_read_fn(png, &input, pngFileRead);
  } else {
    png_set_read_fn(png, &input, pngMemoryRead);  // reads the signature again
  }

  int status = ZV_IMAGE_OK;
  RowBlock block;
  if (!guardedReadInfo(png, info)) {
    status = ZV_IMAGE_BAD_DATA;
  } else if (png_get_bit_depth(png, info) == 16) {
    status = ZV_IMAGE_BAD_DATA;  // the image stays as it was
  } else {
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // A fresh zeroed store even when the old one has the same sides:
    // clearing the old one would touch every page of it.
    unsigned char* store = readableSize(width, height) ? allocStore(width, height) : nullptr;
    if (store) adoptStore(store, width, height);
    if (!store) {
      status = ZV_IMAGE_NO_MEMORY;
    } else if (!isSupported(colorType, bitDepth)) {
      status = ZV_IMAGE_BAD_DATA;  // the image keeps the PNG's size, all 0
    } else {
      RowFormat format{colorType, bitDepth, {}};
      if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) != PNG_INFO_PLTE) count = 0;
        for (int i = 0; i < 256; ++i) {
          if (i < count) {
            format.palette[i][0] = entries[i].red;
            format.palette[i][1] = entries[i].green;
            format.palette[i][2] = entries[i].blue;
          }
          format.palette[i][3] = 255;
        }
      }
      const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
      bool read = false;
      int reached = 0;  // store rows written before a failure
      if (interlaced) {
        bool outOfMemory = false;
        if (!block.allocatePointers(static_cast<std::size_t>(height))) {
          status = ZV_IMAGE_NO_MEMORY;
        } else if ((read = guardedReadInterlaced(png, info, png_get_image_width(png, info),
                                                 png_get_image_height(png, info), rowBytes,
                                                 block.rows, &outOfMemory))) {
          for (int y = 0; y < height; ++y) {
            if (block.rows[y]) convertRow(format, block.rows[y], rowPointer(y), width);
          }
        } else if (outOfMemory) {
          status = ZV_IMAGE_NO_MEMORY;
        }
      } else {
        block.data = static_cast<png_bytep>(std::malloc(rowBytes));
        if (!block.data) {
          status = ZV_IMAGE_NO_MEMORY;
        } else {
          read = guardedReadRows(png, info, format, width, height, m_pixels,
                                 4 * static_cast<std::size_t>(m_bufferSize.w), block.data,
                                 &reached);
        }
      }
      if (!read) {
        // The image keeps the PNG's size with every byte 0: the store came
        // zeroed, so only the rows the reading reached are cleared again.
        for (int y = 0; y < reached; ++y) {
          std::memset(rowPointer(y), 0, 4 * static_cast<std::size_t>(width));
        }
        setUpdateWhole();
        if (status == ZV_IMAGE_OK) status = ZV_IMAGE_BAD_DATA;
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return status;
}

int zv_Image::decodePNGFile(const std::string& name) {
  std::FILE* file = zv_PlatformOpenRead(name.c_str(), "rb");
  if (!file) return ZV_IMAGE_CANNOT_OPEN;
  unsigned char signature[kSignatureBytes];
  int status = ZV_IMAGE_BAD_DATA;
  if (std::fread(signature, 1, kSignatureBytes, file) == kSignatureBytes &&
      png_sig_cmp(signature, 0, kSignatureBytes) == 0) {
    status = decodePNG(file, nullptr, 0);
  }
  std::fclose(file);
  return status;
}

int zv_Image::decodePNGMemory(const unsigned char* data) {
  return decodePNGMemory(data, SIZE_MAX);
}

int zv_Image::decodePNGMemory(const unsigned char* data, std::size_t size) {
  if (!data || size < kSignatureBytes) return ZV_IMAGE_BAD_DATA;
  if (png_sig_cmp(data, 0, kSignatureBytes) != 0) return ZV_IMAGE_BAD_DATA;
  return decodePNG(nullptr, data, size);
}

bool zv_Image::isPNGFile(const std::string& name) {
  std::FILE* file = zv_PlatformOpenRead(name.c_str(), "rb");
  if (!file) return false;
  unsigned char signature[kSignatureBytes];
  const bool ok = std::fread(signature, 1, kSignatureBytes, file) == kSignatureBytes &&
                  png_sig_cmp(signature, 0, kSignatureBytes) == 0;
  std::fclose(file);
  return ok;
}

bool zv_Image::savePNGFile(const std::string& name, bool alpha) {
  if (!m_pixels) return false;
  const std::size_t width = static_cast<std::size_t>(m_size.w);
  const std::size_t height = static_cast<std::size_t>(m_size.h);
  // The store's rows are written as they stand, top row first.
  RowBlock block;
  block.rows = static_cast<png_bytepp>(std::malloc(height * sizeof(png_bytep)));
  if (!block.rows) return false;
  for (std::size_t y = 0; y < height; ++y) block.rows[y] = rowPointer(static_cast<int>(y));

  zv_PlatformSaveFile save;
  std::FILE* file = save.open(name.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (info) {
    written = guardedWrite(png, info, file, static_cast<png_uint_32>(width),
                           static_cast<png_uint_32>(height), alpha, block.rows);
  }
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  // The last buffered bytes reach the disk here; a full disk shows now.
  return save.commit(written);
}
