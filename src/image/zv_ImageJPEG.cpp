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
  codec->out_color_space = JCS_RGB;
  codec->output_components = 3;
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
  codec->input_components = 3;
  codec->in_color_space = JCS_RGB;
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

// Row pointers over one block of rows of 3 * width bytes, zero-filled.
struct RowBlock {
  JSAMPLE* data = nullptr;
  JSAMPARRAY rows = nullptr;

  bool allocate(std::size_t height, std::size_t width) {
    data = static_cast<JSAMPLE*>(std::calloc(height, 3 * width));
    rows = static_cast<JSAMPARRAY>(std::malloc(height * sizeof(JSAMPROW)));
    if (!data || !rows) return false;
    for (std::size_t r = 0; r < height; ++r) rows[r] = data + r * 3 * width;
    return true;
  }
  ~RowBlock() {
    std::free(rows);
    std::free(data);
  }
};

}  // namespace

bool zv_Image::loadJPEGFile(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) return false;
  jpeg_decompress_struct codec;
  std::memset(&codec, 0, sizeof codec);
  ErrorManager errors;
  setUpErrors(reinterpret_cast<jpeg_common_struct*>(&codec), &errors);

  bool read = guardedStartRead(&codec, &errors, file);
  const JDIMENSION width = read ? codec.output_width : 0;
  const JDIMENSION height = read ? codec.output_height : 0;
  RowBlock block;
  read = read && codec.output_components == 3 && block.allocate(height, width) &&
         guardedReadRows(&codec, &errors, block.rows, height);
  jpeg_destroy_decompress(&codec);
  std::fclose(file);
  // The image is only touched once the whole picture is in.
  if (!read || !createBuffer(static_cast<int>(width), static_cast<int>(height), true)) {
    return false;
  }
  for (JDIMENSION y = 0; y < height; ++y) {
    const JSAMPLE* in = block.rows[y];
    unsigned char* out = rowPointer(static_cast<int>(y));
    for (JDIMENSION x = 0; x < width; ++x, in += 3, out += 4) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = 255;
    }
  }
  return true;
}

bool zv_Image::saveJPEGFile(const std::string& name, int quality) {
  if (!m_pixels) return false;
  quality = quality < 0 ? 0 : (quality > 100 ? 100 : quality);
  const std::size_t width = static_cast<std::size_t>(m_size.w);
  const std::size_t height = static_cast<std::size_t>(m_size.h);
  RowBlock block;
  if (!block.allocate(height, width)) return false;
  for (std::size_t y = 0; y < height; ++y) {
    const unsigned char* in = rowPointer(static_cast<int>(y));
    JSAMPLE* out = block.rows[y];
    for (std::size_t x = 0; x < width; ++x, in += 4, out += 3) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }

  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct codec;
  std::memset(&codec, 0, sizeof codec);
  ErrorManager errors;
  setUpErrors(reinterpret_cast<jpeg_common_struct*>(&codec), &errors);
  bool written = guardedWrite(&codec, &errors, file, static_cast<JDIMENSION>(width),
                              static_cast<JDIMENSION>(height), quality, block.rows);
  jpeg_destroy_compress(&codec);
  if (std::fclose(file) != 0) written = false;
  return written;
}
