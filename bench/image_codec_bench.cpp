// Decoding and encoding the same pictures through zv_Image and through the
// bare library calls (for BMP, which has no library, a plain read and
// reorder of the bytes), at 1024 x 1024 and 4096 x 4096. The bare decoders
// deliver the same layout as the image's store (RGBA, rows bottom first, in
// one zeroed block), so the ratio x_bare printed by each zv_Image case (its
// time over the bare case's, run just before) is the toolkit's own overhead.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_peer.h"
#include "bench_temp_file.h"
#include "image/zv_Image.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A file the benchmarks write, kept until exit; write (may be null) fills
// it first.
const std::string& benchFile(const std::string& name, int side, const std::string& extension,
                             const std::function<void(const std::string&)>& write = nullptr) {
  // The side is part of the file name, so the sizes don't overwrite each other, and the dot is
  // added here: "png" and 1024 with extension "png" give image_bench_png_1024 and .png.
  return zvbench::keptFile("image_bench_" + name + "_" + std::to_string(side), "." + extension,
                           write);
}

// A picture with smooth areas, edges and some noise, so that the coders do
// realistic work.
const zv_Image& picture(int side) {
  // Each side's picture is made on first use and kept until exit, so the returned reference stays
  // valid and the cases of one size work on the same pixels.
  static std::map<int, std::unique_ptr<zv_Image>> pictures;
  std::unique_ptr<zv_Image>& image = pictures[side];
  if (!image) {
    image = std::make_unique<zv_Image>(side, side);
    // A fixed seed gives the same pixels in every run, which keeps times comparable between runs.
    unsigned seed = 12345;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        // Unsigned arithmetic wraps by definition, so the overflow is harmless. The noise, 0 to
        // 15, is taken from bits 16 to 19 because the low bits of such a generator repeat after a
        // short period.
        seed = seed * 1103515245u + 12345u;
        const int noise = (seed >> 16) & 15;
        // A checkerboard of 64-pixel squares: at x = 64, y = 0 the sum is 1, so green gains 60,
        // and at x = 64, y = 64 it is 2 and adds nothing.
        const int band = ((x / 64) + (y / 64)) % 2 ? 60 : 0;
        // The masks wrap red and green past 255, which adds hard edges: at side 1024, y = 1023
        // gives 254, and with the band 314 & 255 = 58. Blue needs no mask, since it reaches at
        // most 127 + 15 = 142.
        image->setRGBA(x, y, (x * 255 / side + noise) & 255, (y * 255 / side + band) & 255,
                       ((x ^ y) & 255) / 2 + noise, 255);
      }
    }
  }
  return *image;
}

// The picture written once per size and format, for the decoders.
const std::string& encoded(const std::string& format, int side) {
  // The format serves as both name and extension, so it must be one of the three strings tested
  // below; with another one nothing would be written.
  return benchFile(format, side, format, [&](const std::string& path) {
    zv_Image copy(picture(side));
    if (format == "png") copy.savePNGFile(path, false);
    if (format == "jpg") copy.saveJPEGFile(path, 90);
    if (format == "bmp") copy.saveBMPFile(path, false);
  });
}

// The picture as top-first RGB rows, the form the libraries take.
Bytes rgbRows(int side) {
  const zv_Image& image = picture(side);
  Bytes rgb(size_t(side) * side * 3);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Three bytes per pixel with no padding between rows; alpha is left out. The size_t cast
      // comes first so that the whole index is computed in that type.
      unsigned char* p = &rgb[(size_t(y) * side + x) * 3];
      p[0] = static_cast<unsigned char>(image.getR(x, y));
      p[1] = static_cast<unsigned char>(image.getG(x, y));
      p[2] = static_cast<unsigned char>(image.getB(x, y));
    }
  }
  return rgb;
}

// Notes the bare case's time, or prints the zv_Image case's ratio to it.
std::string caseKey(const char* what, const benchmark::State& state) {
  // The key ties the two cases of a pair together, for example "png decode 1024". Both must pass
  // the same text for what, or the ratio has no bare time to refer to.
  return std::string(what) + " " + std::to_string(state.range(0));
}
void noteBare(const char* what, const benchmark::State& state, const zvbench::LoopClock& clock) {
  zvbench::notePeer(caseKey(what, state), clock.secondsPerIteration(state));
}
void ratioToBare(const char* what, benchmark::State& state, const zvbench::LoopClock& clock) {
  zvbench::ratioToPeer(state, caseKey(what, state), clock.secondsPerIteration(state), "x_bare");
}

// The bare decoders' target: a zeroed RGBA block with the rows bottom first,
// as the image's store.
struct RgbaStore {
  // Works for square pictures only: the one side gives both the row length and the row count.
  explicit RgbaStore(size_t side)
      : data(static_cast<unsigned char*>(std::calloc(side * side, 4))), rows(side) {
    // The row pointers run backwards through the block, so a decoder that writes top row first
    // fills it bottom first without a second pass. At side 1024, rows[0] is data + 4190208 and
    // rows[1023] is data itself.
    for (size_t y = 0; y < side; ++y) rows[y] = data + 4 * side * (side - 1 - y);
  }
  ~RgbaStore() { std::free(data); }
  // A copy would free the same block a second time and its rows would point into the other's data.
  RgbaStore(const RgbaStore&) = delete;
  RgbaStore& operator=(const RgbaStore&) = delete;
  unsigned char* data;
  std::vector<unsigned char*> rows;  // top row first
};

// ---- PNG ----

void PngDecodeImage(benchmark::State& state) {
  // The file is written before the clock and the loop, so the encoding is not part of the decode
  // time.
  const std::string& path = encoded("png", int(state.range(0)));
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    // A new image each round, so that allocating and releasing its store are timed, as they are
    // for the bare decoder's RgbaStore.
    zv_Image image;
    if (image.decodePNGFile(path) != ZV_IMAGE_OK) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.getBufPointer());
  }
  ratioToBare("png decode", state, clock);
}

void PngDecodeBare(benchmark::State& state) {
  const std::string& path = encoded("png", int(state.range(0)));
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a nonzero value, so it has to be
    // set before the first call that reads the file.
    if (setjmp(png_jmpbuf(png))) {
      state.SkipWithError("decode failed");
      break;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // RGB rows become RGBA
    // Must follow the filler request: it applies the requested changes to info, so that the rows
    // are described as four bytes per pixel.
    png_read_update_info(png, info);
    RgbaStore store(png_get_image_height(png, info));
    png_read_image(png, store.rows.data());
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    benchmark::DoNotOptimize(store.data);
  }
  noteBare("png decode", state, clock);
}

void PngEncodeImage(benchmark::State& state) {
  const int side = int(state.range(0));
  zv_Image image(picture(side));
  // The bare case writes to this same path. The name "out" keeps it apart from the files the
  // decoders read.
  const std::string& path = benchFile("out", side, "png");
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    if (!image.savePNGFile(path, false)) state.SkipWithError("encode failed");
  }
  ratioToBare("png encode", state, clock);
}

void PngEncodeBare(benchmark::State& state) {
  const int side = int(state.range(0));
  // The RGB rows are made before the loop, so the bare time holds only the library's work and the
  // file's. The rows below point into rgb, which must not be resized while they are in use.
  Bytes rgb = rgbRows(side);
  std::vector<png_bytep> rows(side);
  for (int r = 0; r < side; ++r) rows[r] = &rgb[size_t(r) * side * 3];
  const std::string& path = benchFile("out", side, "png");
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      state.SkipWithError("encode failed");
      break;
    }
    png_init_io(png, file);
    // The picture's form has to be set before png_write_info writes it out. No compression level
    // is chosen, so the library's default applies.
    png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers, so it belongs inside the timed loop.
    std::fclose(file);
  }
  noteBare("png encode", state, clock);
}

// ---- JPEG ----

void JpegDecodeImage(benchmark::State& state) {
  const std::string& path = encoded("jpg", int(state.range(0)));
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    zv_Image image;
    if (!image.loadJPEGFile(path)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.getBufPointer());
  }
  ratioToBare("jpeg decode", state, clock);
}

void JpegDecodeBare(benchmark::State& state) {
  const std::string& path = encoded("jpg", int(state.range(0)));
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct codec;
    jpeg_error_mgr errors;
    // The error manager must be in place before the codec is created, as creating it can already
    // report through it.
    codec.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&codec);
    jpeg_stdio_src(&codec, file);
    jpeg_read_header(&codec, TRUE);
    // Reading the header sets a default output format, so this has to come after it, and before
    // jpeg_start_decompress, which fixes the format. The library then writes four bytes per pixel
    // itself, with alpha opaque.
    codec.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&codec);
    const size_t height = codec.output_height;
    RgbaStore store(height);
    // One call may deliver fewer rows than asked for, so the loop goes on from output_scanline,
    // which the library advances. If 16 of 1024 rows came, the next call starts at rows[16] and
    // asks for 1008.
    while (codec.output_scanline < height) {
      jpeg_read_scanlines(&codec, &store.rows[codec.output_scanline],
                          JDIMENSION(height) - codec.output_scanline);
    }
    jpeg_finish_decompress(&codec);
    jpeg_destroy_decompress(&codec);
    std::fclose(file);
    benchmark::DoNotOptimize(store.data);
  }
  noteBare("jpeg decode", state, clock);
}

void JpegEncodeImage(benchmark::State& state) {
  const int side = int(state.range(0));
  zv_Image image(picture(side));
  const std::string& path = benchFile("out", side, "jpg");
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    // The quality must equal the one in JpegEncodeBare, or the ratio would compare different
    // amounts of work.
    if (!image.saveJPEGFile(path, 90)) state.SkipWithError("encode failed");
  }
  ratioToBare("jpeg encode", state, clock);
}

void JpegEncodeBare(benchmark::State& state) {
  const int side = int(state.range(0));
  Bytes rgb = rgbRows(side);
  std::vector<JSAMPROW> rows(side);
  for (int r = 0; r < side; ++r) rows[r] = &rgb[size_t(r) * side * 3];
  const std::string& path = benchFile("out", side, "jpg");
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct codec;
    jpeg_error_mgr errors;
    codec.err = jpeg_std_error(&errors);
    jpeg_create_compress(&codec);
    jpeg_stdio_dest(&codec, file);
    codec.image_width = side;
    codec.image_height = side;
    codec.input_components = 3;
    codec.in_color_space = JCS_RGB;
    // Needs in_color_space set beforehand, since the defaults depend on it, and resets the
    // quality, so jpeg_set_quality has to come after.
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, 90, TRUE);
    jpeg_start_compress(&codec, TRUE);
    // All rows go in one call: the stdio destination does not suspend, so no loop is needed as in
    // the decoder.
    jpeg_write_scanlines(&codec, rows.data(), side);
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    std::fclose(file);
  }
  noteBare("jpeg encode", state, clock);
}

// ---- BMP ----

void BmpDecodeImage(benchmark::State& state) {
  const std::string& path = encoded("bmp", int(state.range(0)));
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    zv_Image image;
    if (image.decodeBMPFile(path) != ZV_IMAGE_OK) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.getBufPointer());
  }
  ratioToBare("bmp decode", state, clock);
}

// The least any reader does: read the file and turn blue-green-red rows into
// RGBA (file rows run bottom first, as the store's).
void BmpDecodeBare(benchmark::State& state) {
  const int side = int(state.range(0));
  const std::string& path = encoded("bmp", side);
  // BMP rows are padded to a multiple of four bytes: a side of 5 gives 15 bytes, rounded up to 16.
  // The sides 1024 and 4096 give 3072 and 12288, with no padding.
  const size_t rowBytes = (size_t(side) * 3 + 3) / 4 * 4;
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    auto* bytes = static_cast<unsigned char*>(std::malloc(54 + rowBytes * side));
    const size_t n = std::fread(bytes, 1, 54 + rowBytes * side, file);
    std::fclose(file);
    auto* rgba = static_cast<unsigned char*>(std::calloc(size_t(side) * side, 4));
    for (int y = 0; y < side && n > 0; ++y) {
      // Pixel data is taken to start at byte 54, and rows are stepped by the padded length, while
      // the output rows have no gaps.
      const unsigned char* in = bytes + 54 + rowBytes * y;
      unsigned char* out = rgba + size_t(y) * side * 4;
      for (int x = 0; x < side; ++x, in += 3, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 255;
      }
    }
    benchmark::DoNotOptimize(rgba);
    std::free(rgba);
    std::free(bytes);
  }
  noteBare("bmp decode", state, clock);
}

void BmpEncodeImage(benchmark::State& state) {
  const int side = int(state.range(0));
  zv_Image image(picture(side));
  const std::string& path = benchFile("out", side, "bmp");
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    if (image.encodeBMPFile(path, false) != ZV_IMAGE_OK) state.SkipWithError("encode failed");
  }
  ratioToBare("bmp encode", state, clock);
}

void BmpEncodeBare(benchmark::State& state) {
  const int side = int(state.range(0));
  const zv_Image& image = picture(side);
  const size_t rowBytes = (size_t(side) * 3 + 3) / 4 * 4;
  const std::string& path = benchFile("out", side, "bmp");
  const zvbench::LoopClock clock;
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // Only the header's size matters for the timing: two letters and 52 zero bytes. The decode
    // cases read the file made by encoded(), not this one.
    unsigned char header[54] = {'B', 'M'};
    std::fwrite(header, 1, sizeof header, file);
    // Reused for every row; the loop writes just the first 3 * side bytes, so any padding stays
    // zero.
    Bytes row(rowBytes, 0);
    const unsigned char* store = image.getBufPointer();
    // The step between rows comes from the store's own width, not from side, so the loop would
    // also hold for a store wider than the picture. Both store and file run bottom row first, so
    // no flip is needed.
    const size_t storeRow = size_t(image.getBufferSize()->w) * 4;
    for (int r = 0; r < side; ++r) {
      const unsigned char* in = store + storeRow * r;
      for (int x = 0; x < side; ++x, in += 4) {
        row[3 * x] = in[2];
        row[3 * x + 1] = in[1];
        row[3 * x + 2] = in[0];
      }
      std::fwrite(row.data(), 1, rowBytes, file);
    }
    std::fclose(file);
  }
  noteBare("bmp encode", state, clock);
}

}  // namespace

// Real time is used because the cases read and write files, and waiting for those does not show in
// CPU time.
#define ZV_IMAGE_BENCH(name) \
  BENCHMARK(name)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime()

// Each bare case runs before its zv_Image case, which prints the ratio.
ZV_IMAGE_BENCH(PngDecodeBare);
// Both sizes of a bare case finish before its partner starts; the side in the key keeps the 1024
// time from being replaced by the 4096 one.
ZV_IMAGE_BENCH(PngDecodeImage);
ZV_IMAGE_BENCH(PngEncodeBare);
ZV_IMAGE_BENCH(PngEncodeImage);
ZV_IMAGE_BENCH(JpegDecodeBare);
ZV_IMAGE_BENCH(JpegDecodeImage);
ZV_IMAGE_BENCH(JpegEncodeBare);
ZV_IMAGE_BENCH(JpegEncodeImage);
ZV_IMAGE_BENCH(BmpDecodeBare);
ZV_IMAGE_BENCH(BmpDecodeImage);
ZV_IMAGE_BENCH(BmpEncodeBare);
ZV_IMAGE_BENCH(BmpEncodeImage);
