// Decoding and encoding the same pictures through zv_Image and through the
// bare library calls (for BMP, which has no library, a plain read and
// reorder of the bytes). Each pair is run at 1024 x 1024 and 4096 x 4096; the
// zv_Image path should cost at most about 10 % more than the bare one.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "zv_Image.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Every file the benchmarks write, removed at exit.
struct BenchFiles {
  ~BenchFiles() {
    for (const std::string& path : paths) std::remove(path.c_str());
  }
  std::vector<std::string> paths;
};

std::string benchFile(const std::string& name, int side, const std::string& extension) {
  static BenchFiles files;
  const std::string path =
      "/tmp/zv_image_bench_" + name + "_" + std::to_string(side) + "." + extension;
  files.paths.push_back(path);
  return path;
}

// A picture with smooth areas, edges and some noise, so that the coders do
// realistic work.
const zv_Image& picture(int side) {
  static std::map<int, zv_Image*> pictures;
  zv_Image*& image = pictures[side];
  if (!image) {
    image = new zv_Image(side, side);
    unsigned seed = 12345;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        seed = seed * 1103515245u + 12345u;
        const int noise = (seed >> 16) & 15;
        const int band = ((x / 64) + (y / 64)) % 2 ? 60 : 0;
        image->setRGBA(x, y, (x * 255 / side + noise) & 255, (y * 255 / side + band) & 255,
                       ((x ^ y) & 255) / 2 + noise, 255);
      }
    }
  }
  return *image;
}

// The picture written once per size and format, for the decoders.
const std::string& encoded(const std::string& format, int side) {
  static std::map<std::string, std::string> files;
  std::string& path = files[format + std::to_string(side)];
  if (path.empty()) {
    path = benchFile(format, side, format);
    const zv_Image& image = picture(side);
    zv_Image copy(image);
    if (format == "png") copy.savePNGFile(path, false);
    if (format == "jpg") copy.saveJPEGFile(path, 90);
    if (format == "bmp") copy.saveBMPFile(path, false);
  }
  return path;
}

// The picture as top-first RGB rows, the form the libraries take.
Bytes rgbRows(int side) {
  const zv_Image& image = picture(side);
  Bytes rgb(size_t(side) * side * 3);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      unsigned char* p = &rgb[(size_t(y) * side + x) * 3];
      p[0] = static_cast<unsigned char>(image.getR(x, y));
      p[1] = static_cast<unsigned char>(image.getG(x, y));
      p[2] = static_cast<unsigned char>(image.getB(x, y));
    }
  }
  return rgb;
}

// ---- PNG ----

void PngDecodeImage(benchmark::State& state) {
  const std::string& path = encoded("png", int(state.range(0)));
  for (auto _ : state) {
    zv_Image image;
    if (image.decodePNGFile(path) != ZV_IMAGE_OK) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.getBufPointer());
  }
}

void PngDecodeBare(benchmark::State& state) {
  const std::string& path = encoded("png", int(state.range(0)));
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      state.SkipWithError("decode failed");
      break;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const size_t height = png_get_image_height(png, info);
    auto* data = static_cast<png_bytep>(std::malloc(rowBytes * height));
    std::vector<png_bytep> rows(height);
    for (size_t r = 0; r < height; ++r) rows[r] = data + r * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    benchmark::DoNotOptimize(data);
    std::free(data);
  }
}

void PngEncodeImage(benchmark::State& state) {
  const int side = int(state.range(0));
  zv_Image image(picture(side));
  const std::string path = benchFile("out", side, "png");
  for (auto _ : state) {
    if (!image.savePNGFile(path, false)) state.SkipWithError("encode failed");
  }
}

void PngEncodeBare(benchmark::State& state) {
  const int side = int(state.range(0));
  Bytes rgb = rgbRows(side);
  std::vector<png_bytep> rows(side);
  for (int r = 0; r < side; ++r) rows[r] = &rgb[size_t(r) * side * 3];
  const std::string path = benchFile("out", side, "png");
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      state.SkipWithError("encode failed");
      break;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
  }
}

// ---- JPEG ----

void JpegDecodeImage(benchmark::State& state) {
  const std::string& path = encoded("jpg", int(state.range(0)));
  for (auto _ : state) {
    zv_Image image;
    if (!image.loadJPEGFile(path)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.getBufPointer());
  }
}

void JpegDecodeBare(benchmark::State& state) {
  const std::string& path = encoded("jpg", int(state.range(0)));
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct codec;
    jpeg_error_mgr errors;
    codec.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&codec);
    jpeg_stdio_src(&codec, file);
    jpeg_read_header(&codec, TRUE);
    codec.out_color_space = JCS_RGB;
    jpeg_start_decompress(&codec);
    const size_t rowBytes = size_t(codec.output_width) * 3;
    const size_t height = codec.output_height;
    auto* data = static_cast<JSAMPLE*>(std::malloc(rowBytes * height));
    std::vector<JSAMPROW> rows(height);
    for (size_t r = 0; r < height; ++r) rows[r] = data + r * rowBytes;
    while (codec.output_scanline < height) {
      jpeg_read_scanlines(&codec, &rows[codec.output_scanline], JDIMENSION(height) - codec.output_scanline);
    }
    jpeg_finish_decompress(&codec);
    jpeg_destroy_decompress(&codec);
    std::fclose(file);
    benchmark::DoNotOptimize(data);
    std::free(data);
  }
}

void JpegEncodeImage(benchmark::State& state) {
  const int side = int(state.range(0));
  zv_Image image(picture(side));
  const std::string path = benchFile("out", side, "jpg");
  for (auto _ : state) {
    if (!image.saveJPEGFile(path, 90)) state.SkipWithError("encode failed");
  }
}

void JpegEncodeBare(benchmark::State& state) {
  const int side = int(state.range(0));
  Bytes rgb = rgbRows(side);
  std::vector<JSAMPROW> rows(side);
  for (int r = 0; r < side; ++r) rows[r] = &rgb[size_t(r) * side * 3];
  const std::string path = benchFile("out", side, "jpg");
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
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, 90, TRUE);
    jpeg_start_compress(&codec, TRUE);
    jpeg_write_scanlines(&codec, rows.data(), side);
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    std::fclose(file);
  }
}

// ---- BMP ----

void BmpDecodeImage(benchmark::State& state) {
  const std::string& path = encoded("bmp", int(state.range(0)));
  for (auto _ : state) {
    zv_Image image;
    if (image.decodeBMPFile(path) != ZV_IMAGE_OK) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.getBufPointer());
  }
}

// The least any reader does: read the file and turn blue-green-red rows into
// RGBA.
void BmpDecodeBare(benchmark::State& state) {
  const int side = int(state.range(0));
  const std::string& path = encoded("bmp", side);
  const size_t rowBytes = (size_t(side) * 3 + 3) / 4 * 4;
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    auto* bytes = static_cast<unsigned char*>(std::malloc(54 + rowBytes * side));
    const size_t n = std::fread(bytes, 1, 54 + rowBytes * side, file);
    std::fclose(file);
    auto* rgba = static_cast<unsigned char*>(std::malloc(size_t(side) * side * 4));
    for (int y = 0; y < side && n > 0; ++y) {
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
}

void BmpEncodeImage(benchmark::State& state) {
  const int side = int(state.range(0));
  zv_Image image(picture(side));
  const std::string path = benchFile("out", side, "bmp");
  for (auto _ : state) {
    if (image.encodeBMPFile(path, false) != ZV_IMAGE_OK) state.SkipWithError("encode failed");
  }
}

void BmpEncodeBare(benchmark::State& state) {
  const int side = int(state.range(0));
  const zv_Image& image = picture(side);
  const size_t rowBytes = (size_t(side) * 3 + 3) / 4 * 4;
  const std::string path = benchFile("out", side, "bmp");
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    unsigned char header[54] = {'B', 'M'};
    std::fwrite(header, 1, sizeof header, file);
    Bytes row(rowBytes, 0);
    const unsigned char* store = image.getBufPointer();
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
}

}  // namespace

#define ZV_IMAGE_BENCH(name) \
  BENCHMARK(name)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime()

ZV_IMAGE_BENCH(PngDecodeImage);
ZV_IMAGE_BENCH(PngDecodeBare);
ZV_IMAGE_BENCH(PngEncodeImage);
ZV_IMAGE_BENCH(PngEncodeBare);
ZV_IMAGE_BENCH(JpegDecodeImage);
ZV_IMAGE_BENCH(JpegDecodeBare);
ZV_IMAGE_BENCH(JpegEncodeImage);
ZV_IMAGE_BENCH(JpegEncodeBare);
ZV_IMAGE_BENCH(BmpDecodeImage);
ZV_IMAGE_BENCH(BmpDecodeBare);
ZV_IMAGE_BENCH(BmpEncodeImage);
ZV_IMAGE_BENCH(BmpEncodeBare);
