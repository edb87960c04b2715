// JPEG reading and writing of zv_Image through libjpeg.
//
// The library's fatal-error hook long-jumps back to the guard function that
// made the failing call (as for PNG, no C++ frame of ours is jumped over);
// its message hook prints nothing, so warnings are dropped.
#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "image/zv_Image.h"
#include "platform/zv_PlatformPath.h"
#include "platform/zv_PlatformSaveFile.h"

namespace {

const char kClientData[] = "zv_Image JPEG Proc";

struct ErrorManager {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  bool dataEnded = false;  // the file ended before the picture did
  bool fileEnded = false;  // the source met the end of the file
};

[[noreturn]] void errorExit(j_common_ptr codec) {
  std::longjmp(reinterpret_cast<ErrorManager*>(codec->err)->jump, 1);
}

void outputMessage(j_common_ptr) {}

// Warnings are counted and dropped, as by the library's own hook. The end of
// the data is noted (the file ran out, or the coded data met the end marker
// early), since the library would go on making rows of nothing.
void emitMessage(j_common_ptr codec, int level) {
  auto* errors = reinterpret_cast<ErrorManager*>(codec->err);
  if (level >= 0) return;
  const int code = errors->manager.msg_code;
  if (code == JWRN_JPEG_EOF) errors->fileEnded = true;
  if (code == JWRN_JPEG_EOF ||
      (code == JWRN_HIT_MARKER && codec->is_decompressor &&
       reinterpret_cast<j_decompress_ptr>(codec)->unread_marker == JPEG_EOI)) {
    errors->dataEnded = true;
  }
  ++errors->manager.num_warnings;
}

void setUpErrors(jpeg_common_struct* codec, ErrorManager* errors) {
  codec->err = jpeg_std_error(&errors->manager);
  errors->manager.error_exit = errorExit;
  errors->manager.output_message = outputMessage;
  errors->manager.emit_message = emitMessage;
  codec->client_data = const_cast<char*>(kClientData);
}

// A picture coded in several scans is first gathered whole as coefficients
// (128 bytes a block and component). Every block costs its scan at least one
// bit of data, so a sound file never needs more than 1024 bytes of them for
// each byte it holds; larger claims come from a short file's header and are
// refused, since the library would zero all of it before the first row.
long jpegWorkingLimit(std::FILE* file) {
  constexpr long kFloor = 64l << 20;
  constexpr long kPerByte = 1024;
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return kFloor;
  const long end = std::ftell(file);
  if (std::fseek(file, here, SEEK_SET) != 0 || end < 0) return kFloor;
  return end > (LONG_MAX - kFloor) / kPerByte ? LONG_MAX : kFloor + end * kPerByte;
}

// Skips count bytes of the data as the library's own skip does, except at
// the end of the file: there its loop would read the file again and insert
// two bytes of end marker for every two bytes a marker's length claims (up
// to 65,533), where one end marker tells the same.
void skipInputData(j_decompress_ptr codec, long count) {
  jpeg_source_mgr* source = codec->src;
  const auto* errors = reinterpret_cast<const ErrorManager*>(codec->err);
  if (count <= 0) return;
  while (count > static_cast<long>(source->bytes_in_buffer)) {
    count -= static_cast<long>(source->bytes_in_buffer);
    source->fill_input_buffer(codec);
    // What the source holds now is the end marker it inserted.
    if (errors->fileEnded) return;
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

bool guardedReadHeader(jpeg_decompress_struct* codec, ErrorManager* errors, std::FILE* file) {
  if (setjmp(errors->jump)) return false;
  jpeg_create_decompress(codec);
  codec->mem->max_memory_to_use = jpegWorkingLimit(file);
  jpeg_stdio_src(codec, file);
  codec->src->skip_input_data = skipInputData;
  jpeg_read_header(codec, TRUE);
  return true;
}

bool guardedStartRead(jpeg_decompress_struct* codec, ErrorManager* errors) {
  if (setjmp(errors->jump)) return false;
  // RGB with an opaque fourth byte: the same colour conversion as plain RGB,
  // written straight into the store's four-byte pixels.
  codec->out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(codec);
  return true;
}

// Reads the rows until the picture ends, or the data does in a picture of
// one scan: past the band of rows being decoded then (and the band the
// library's smoothing holds back), the rows of such a picture stay as the
// zeroed store has them, since the library would only make them up (grey)
// at the cost of the whole declared picture. A picture of several scans is
// already gathered whole, partly from real data, and is read to its end.
bool guardedReadRows(jpeg_decompress_struct* codec, ErrorManager* errors, JSAMPARRAY rows,
                     JDIMENSION height) {
  if (setjmp(errors->jump)) return false;
  const bool gathered = jpeg_has_multiple_scans(codec);
  const JDIMENSION band =
      static_cast<JDIMENSION>(codec->max_v_samp_factor * codec->min_DCT_scaled_size);
  JDIMENSION stopAt = height;
  while (codec->output_scanline < stopAt) {
    if (!gathered && errors->dataEnded && stopAt == height) {
      stopAt = std::min(height, (codec->output_scanline / band + 2) * band);
      if (codec->output_scanline >= stopAt) break;
    }
    const JDIMENSION line = codec->output_scanline;
    if (jpeg_read_scanlines(codec, rows + line, stopAt - line) == 0) return false;
  }
  if (codec->output_scanline == height) jpeg_finish_decompress(codec);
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
  std::FILE* file = zv_PlatformOpenRead(name.c_str(), "rb");
  if (!file) return false;
  jpeg_decompress_struct codec;
  std::memset(&codec, 0, sizeof codec);
  ErrorManager errors;
  setUpErrors(reinterpret_cast<jpeg_common_struct*>(&codec), &errors);

  // The picture goes into a store of its own, which replaces the image's
  // only once the whole picture is in: a failed read leaves the image alone.
  bool read = guardedReadHeader(&codec, &errors, file) &&
              readableSize(codec.image_width, codec.image_height) &&
              guardedStartRead(&codec, &errors) && codec.output_components == 4;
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
  zv_PlatformSaveFile save;
  std::FILE* file = save.open(name.c_str(), "wb");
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
  std::free(rows);
  return save.commit(written);
}
