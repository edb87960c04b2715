// BMP reading and writing of zv_Image.
//
// Read: the 14-byte file header, an information header of 40 bytes or more
// (only its first 40 bytes are used), uncompressed rows of 1, 4, 8, 24 or 32
// bits starting at the header's data offset, bottom row first, each padded to
// 4 bytes. Other headers and compressed data are refused with status 2.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "image/zv_Image.h"
#include "platform/zv_PlatformPath.h"
#include "platform/zv_PlatformSaveFile.h"

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kHeadersSize = kFileHeaderSize + kInfoHeaderSize;

std::uint32_t readU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int32_t readS32(const unsigned char* p) { return static_cast<std::int32_t>(readU32(p)); }

std::uint16_t readU16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void putU32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

void putU16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// Bytes of one padded row, or 0 for a depth the reader does not take.
long long rowBytes(int bits, long long width) {
  switch (bits) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32:
      return (bits * width + 31) / 32 * 4;
    default:
      return 0;
  }
}

// Bytes of a BMP file in sequence. next(n) hands out the next n bytes, or
// null when fewer are left; skipTo moves forward to an absolute offset. The
// file is read in large pieces and the rows handed out from them; a piece
// is never larger than what is left of the file, so a small file costs a
// small buffer.
class FileSource {
public:
  explicit FileSource(std::FILE* file) : m_file(file) {
    if (std::fseek(file, 0, SEEK_END) == 0) m_fileSize = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) m_fileSize = -1;
  }

  const unsigned char* next(std::size_t n) {
    if (m_end - m_begin < n && !refill(n)) return nullptr;
    const unsigned char* p = m_buffer.get() + m_begin;
    m_begin += n;
    m_position += static_cast<long long>(n);
    return p;
  }
  bool skipTo(long long offset) {
    if (offset >= m_position && offset - m_position <= static_cast<long long>(m_end - m_begin)) {
      m_begin += static_cast<std::size_t>(offset - m_position);
      m_position = offset;
      return true;
    }
    if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    m_begin = m_end = 0;
    m_position = offset;
    return true;
  }

private:
  static constexpr std::size_t kChunk = 1 << 20;

  // Keeps the unread bytes and reads on until n of them are at hand.
  bool refill(std::size_t n) {
    const std::size_t kept = m_end - m_begin;
    std::size_t capacity = n > kChunk ? n : kChunk;
    if (m_fileSize >= 0) {
      // Fewer than n bytes left: fail before any buffer is made for them.
      const long long left = m_fileSize - m_position;
      if (left < 0 || static_cast<unsigned long long>(left) < n) return false;
      if (static_cast<unsigned long long>(left) < capacity) capacity = static_cast<std::size_t>(left);
    }
    if (capacity > m_capacity) {
      std::unique_ptr<unsigned char[]> bigger(new (std::nothrow) unsigned char[capacity]);
      if (!bigger) return false;
      if (kept > 0) std::memcpy(bigger.get(), m_buffer.get() + m_begin, kept);
      m_buffer = std::move(bigger);
      m_capacity = capacity;
    } else if (kept > 0) {
      std::memmove(m_buffer.get(), m_buffer.get() + m_begin, kept);
    }
    m_begin = 0;
    m_end = kept + std::fread(m_buffer.get() + kept, 1, m_capacity - kept, m_file);
    return m_end >= n;
  }

  std::FILE* m_file;
  std::unique_ptr<unsigned char[]> m_buffer;
  std::size_t m_capacity = 0;
  std::size_t m_begin = 0;  // the unread bytes are [m_begin, m_end)
  std::size_t m_end = 0;
  long long m_position = 0;  // file offset of m_begin
  long long m_fileSize = -1;  // -1 when the file does not tell
};

class MemorySource {
public:
  // bounded false: the block is trusted to hold everything the headers say.
  MemorySource(const unsigned char* data, std::size_t size, bool bounded)
      : m_data(data), m_size(size), m_bounded(bounded) {}

  const unsigned char* next(std::size_t n) {
    if (m_bounded && (m_position > m_size || n > m_size - m_position)) return nullptr;
    const unsigned char* p = m_data + m_position;
    m_position += n;
    return p;
  }
  bool skipTo(long long offset) {
    m_position = static_cast<std::size_t>(offset);
    return true;
  }

private:
  const unsigned char* m_data;
  std::size_t m_size;
  bool m_bounded;
  std::size_t m_position = 0;
};

}  // namespace

template <class Source>
int zv_Image::decodeBMP(Source& source) {
  releaseBuffer();
  const unsigned char* header = source.next(kHeadersSize);
  if (!header) return ZV_IMAGE_BAD_DATA;
  const long long dataOffset = readS32(header + 10);
  const long long infoSize = readU32(header + 14);
  const int width = readS32(header + 18);
  const int height = readS32(header + 22);
  const int bits = readU16(header + 28);
  const std::uint32_t compression = readU32(header + 30);

  // Top-down files (negative height) are not read.
  if (width <= 0 || height <= 0) return ZV_IMAGE_OK;
  if (width > kMaxSide || height > kMaxSide) return ZV_IMAGE_BAD_DATA;
  if (infoSize < kInfoHeaderSize || compression != 0) return ZV_IMAGE_BAD_DATA;
  if (!readableSize(width, height) || !createBuffer(width, height, true)) {
    return ZV_IMAGE_NO_MEMORY;
  }

  const long long rowSize = rowBytes(bits, width);
  if (rowSize == 0) return ZV_IMAGE_BAD_DATA;
  const long long paletteStart = kFileHeaderSize + infoSize;
  if (dataOffset < paletteStart) return ZV_IMAGE_BAD_DATA;

  // Indices past the palette read black.
  unsigned char palette[256][4];
  std::memset(palette, 0, sizeof palette);
  for (auto& entry : palette) entry[3] = 255;
  if (bits <= 8) {
    const long long room = dataOffset - paletteStart;
    const long long paletteBytes = room < (4 << bits) ? room : (4 << bits);
    if (!source.skipTo(paletteStart)) return ZV_IMAGE_BAD_DATA;
    const unsigned char* p = source.next(static_cast<std::size_t>(paletteBytes));
    if (!p) return ZV_IMAGE_BAD_DATA;
    for (long long i = 0; i < paletteBytes / 4; ++i) {
      palette[i][0] = p[4 * i + 2];
      palette[i][1] = p[4 * i + 1];
      palette[i][2] = p[4 * i];
    }
  }
  if (!source.skipTo(dataOffset)) return ZV_IMAGE_BAD_DATA;

  // File row k is the k-th row from the bottom, which is store row k.
  const std::size_t storeRow = 4 * static_cast<std::size_t>(m_bufferSize.w);
  for (int k = 0; k < height; ++k) {
    const unsigned char* row = source.next(static_cast<std::size_t>(rowSize));
    if (!row) return ZV_IMAGE_BAD_DATA;
    unsigned char* out = m_pixels + storeRow * static_cast<std::size_t>(k);
    switch (bits) {
      case 1:
        for (int x = 0; x < width; ++x) {
          std::memcpy(out + 4 * x, palette[(row[x / 8] >> (7 - x % 8)) & 1], 4);
        }
        break;
      case 4:
        for (int x = 0; x < width; ++x) {
          const int index = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
          std::memcpy(out + 4 * x, palette[index], 4);
        }
        break;
      case 8:
        for (int x = 0; x < width; ++x) std::memcpy(out + 4 * x, palette[row[x]], 4);
        break;
      case 24:
        for (int x = 0; x < width; ++x, row += 3, out += 4) {
          out[0] = row[2];
          out[1] = row[1];
          out[2] = row[0];
          out[3] = 255;
        }
        break;
      case 32:
        // The fourth byte is transparency, as the writer stores it.
        for (int x = 0; x < width; ++x, row += 4, out += 4) {
          out[0] = row[2];
          out[1] = row[1];
          out[2] = row[0];
          out[3] = static_cast<unsigned char>(255 - row[3]);
        }
        break;
    }
  }
  return ZV_IMAGE_OK;
}

int zv_Image::decodeBMPFile(const std::string& name) {
  releaseBuffer();
  if (name.empty()) return ZV_IMAGE_OK;
  if (!isBMPFile(name)) return ZV_IMAGE_BAD_DATA;
  return parseBMPFile(name);
}

int zv_Image::parseBMPFile(const std::string& name) {
  std::FILE* file = zv_PlatformOpenRead(name.c_str(), "rb");
  if (!file) return ZV_IMAGE_CANNOT_OPEN;
  // FileSource buffers the file itself.
  std::setvbuf(file, nullptr, _IONBF, 0);
  FileSource source(file);
  const int status = decodeBMP(source);
  std::fclose(file);
  return status;
}

int zv_Image::decodeBMPMemory(const unsigned char* data) {
  releaseBuffer();
  if (!data) return ZV_IMAGE_OK;
  if (!isBMPData(data)) return ZV_IMAGE_BAD_DATA;
  return parseBMPMemory(data);
}

int zv_Image::decodeBMPMemory(const unsigned char* data, std::size_t size) {
  releaseBuffer();
  if (!data) return ZV_IMAGE_OK;
  if (!isBMPData(data, size)) return ZV_IMAGE_BAD_DATA;
  return parseBMPMemory(data, size);
}

int zv_Image::parseBMPMemory(const unsigned char* data) {
  if (!data) return ZV_IMAGE_BAD_DATA;
  MemorySource source(data, 0, false);
  return decodeBMP(source);
}

int zv_Image::parseBMPMemory(const unsigned char* data, std::size_t size) {
  if (!data) return ZV_IMAGE_BAD_DATA;
  MemorySource source(data, size, true);
  return decodeBMP(source);
}

int zv_Image::encodeBMPFile(const std::string& name, bool alpha) {
  if (!m_pixels) return ZV_IMAGE_BAD_DATA;
  const int bytesPerPixel = alpha ? 4 : 3;
  const std::size_t rowSize = (static_cast<std::size_t>(m_size.w) * bytesPerPixel + 3) / 4 * 4;
  std::unique_ptr<unsigned char[]> row(new (std::nothrow) unsigned char[rowSize]());
  if (!row) return ZV_IMAGE_NO_MEMORY;
  zv_PlatformSaveFile save;
  std::FILE* file = save.open(name.c_str(), "wb");
  if (!file) return ZV_IMAGE_CANNOT_OPEN;

  const unsigned long long fileSize =
      kHeadersSize + static_cast<unsigned long long>(rowSize) * m_size.h;
  unsigned char header[kHeadersSize] = {};
  header[0] = 'B';
  header[1] = 'M';
  // A file past 4 GiB cannot state its size; the field is not read back.
  putU32(header + 2, fileSize > 0xFFFFFFFFull ? 0 : static_cast<std::uint32_t>(fileSize));
  putU32(header + 10, kHeadersSize);
  putU32(header + 14, kInfoHeaderSize);
  putU32(header + 18, static_cast<std::uint32_t>(m_size.w));
  putU32(header + 22, static_cast<std::uint32_t>(m_size.h));
  putU16(header + 26, 1);
  putU16(header + 28, static_cast<std::uint16_t>(bytesPerPixel * 8));
  bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header;

  for (int y = m_size.h - 1; y >= 0 && written; --y) {
    const unsigned char* in = rowPointer(y);
    unsigned char* out = row.get();
    for (int x = 0; x < m_size.w; ++x, in += 4, out += bytesPerPixel) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (alpha) out[3] = static_cast<unsigned char>(255 - in[3]);
    }
    written = std::fwrite(row.get(), 1, rowSize, file) == rowSize;
  }
  // A short write (a full disk) is a failure, not a written file.
  return save.commit(written) ? ZV_IMAGE_OK : ZV_IMAGE_CANNOT_OPEN;
}

bool zv_Image::isBMPFile(const std::string& name) {
  std::FILE* file = zv_PlatformOpenRead(name.c_str(), "rb");
  if (!file) return false;
  unsigned char signature[2];
  const bool ok = std::fread(signature, 1, 2, file) == 2;
  std::fclose(file);
  return ok && isBMPData(signature, 2);
}

bool zv_Image::isBMPData(const unsigned char* data) {
  return data && data[0] == 'B' && data[1] == 'M';
}

bool zv_Image::isBMPData(const unsigned char* data, std::size_t size) {
  return size >= 2 && isBMPData(data);
}
