// JPEG reading and writing of zv_Image through libjpeg.
//
// The library's fatal-error hook long-jumps back to the guard function that
// made the failing call (as for PNG, no C++ frame of ours is jumped over);
// its message hook prints nothing, so warnings are dropped.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "zv_Image.h"

namespace {

const char kClientData[] = "zv_Image JPEG Proc";

struct ErrorManager {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr codec) {
  std::longjmp(reinterpret_cast<ErrorManager*>(codec->err)->jump, 1);
}

void outputMessage(j_common_ptr) {}

void setUpErrors(jpeg_common_struct* codec, ErrorManager* errors) {
  codec->err = jpeg_std_error(&errors->manager);
  errors->manager.error_exit = errorExit;
  errors->manager.output_message = outputMessage;
  codec->client_data = const_cast<char*>(kClientData);
}

bool guardedStartRead(jpeg_decompress_struct* codec, ErrorManager* errors, std::FILE* file) {
  if (setjmp(errors->jump)) return false;
  jpeg_create_decompress(codec);
  jpeg_stdio_src(codec, file);
  jpeg_read_header(codec, TRUE);
  // RGB with an opaque fourth byte: the same colour conversion as plain RGB,
  // written straight into the store's four-byte pixels.
  codec->out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(codec);
  return true;
}

bool guardedReadRows(jpeg_decompress_struct* codec, ErrorManager* errors, JSAMPARRAY rows,
                     JDIMENSION height) {
  if (setjmp(errors->jump)) return false;
  while (codec->output_scanline < height) {
    const JDIMENSION line = codec->output_scanline;
    if (jpeg_read_scanlines(codec, rows + line, height - line) == 0) return false;
  }
  jpeg_finish_decompress(codec);
  return true;
}

bool guardedWrite(jpeg_compress_struct* codec, ErrorManager* errors, std::FILE* file,
                  JDIMENSION width, JDIMENSION height, int quality, JSAMPARRAY rows) {
  if (setjmp(errors->jump)) return false;
  jpeg_create_compress(codec);
  jpeg_stdio_dest(codec, file);
  codec->image_width = width;
  codec->image_height = height;
  // RGB with a fourth byte the coder skips: the store's rows as they stand.
  codec->input_components = 4;
  codec->in_color_space = JCS_EXT_RGBX;
  jpeg_set_defaults(codec);
  jpeg_set_quality(codec, quality, TRUE);
  jpeg_start_compress(codec, TRUE);
  while (codec->next_scanline < height) {
    const JDIMENSION line = codec->next_scanline;
    if (jpeg_write_scanlines(codec, rows + line, height - line) == 0) return false;
  }
  jpeg_finish_compress(codec);
  return true;
}

// Top-first row pointers into a store of bufferWidth * 4 bytes a row whose
// rows run bottom first.
JSAMPARRAY storeRows(unsigned char* store, std::size_t bufferWidth, std::size_t height) {
  auto rows = static_cast<JSAMPARRAY>(std::malloc(height * sizeof(JSAMPROW)));
  if (!rows) return nullptr;
  for (std::size_t y = 0; y < height; ++y) rows[y] = store + 4 * bufferWidth * (height - 1 - y);
  return rows;
}

}  // namespace

bool zv_Image::loadJPEGFile(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) return false;
  jpeg_decompress_struct codec;
  std::memset(&codec, 0, sizeof codec);
  ErrorManager errors;
  setUpErrors(reinterpret_cast<jpeg_common_struct*>(&codec), &errors);

  // The picture goes into a store of its own, which replaces the image's
  // only once the whole picture is in: a failed read leaves the image alone.
  bool read = guardedStartRead(&codec, &errors, file) && codec.output_components == 4;
  const int width = read ? static_cast<int>(codec.output_width) : 0;
  const int height = read ? static_cast<int>(codec.output_height) : 0;
  read = read && width <= kMaxSide && height <= kMaxSide;
  unsigned char* store = read ? allocStore(width, height) : nullptr;
  JSAMPARRAY rows = store ? storeRows(store, calcBufferSize(0, width), height) : nullptr;
  read = rows && guardedReadRows(&codec, &errors, rows, static_cast<JDIMENSION>(height));
  jpeg_destroy_decompress(&codec);
  std::fclose(file);
  std::free(rows);
  if (!read) {
    std::free(store);
    return false;
  }
  adoptStore(store, width, height);
  return true;
}

bool zv_Image::saveJPEGFile(const std::string& name, int quality) {
  if (!m_pixels) return false;
  quality = quality < 0 ? 0 : (quality > 100 ? 100 : quality);
  JSAMPARRAY rows = storeRows(m_pixels, m_bufferSize.w, m_size.h);
  if (!rows) return false;
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) {
    std::free(rows);
    return false;
  }
  jpeg_compress_struct codec;
  std::memset(&codec, 0, sizeof codec);
  ErrorManager errors;
  setUpErrors(reinterpret_cast<jpeg_common_struct*>(&codec), &errors);
  bool written = guardedWrite(&codec, &errors, file, static_cast<JDIMENSION>(m_size.w),
                              static_cast<JDIMENSION>(m_size.h), quality, rows);
  jpeg_destroy_compress(&codec);
  if (std::fclose(file) != 0) written = false;
  std::free(rows);
  return written;
}
