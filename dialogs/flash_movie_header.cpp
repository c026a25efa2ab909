/*
 * Reads the fixed header of a Flash movie and, for plain and zlib movies, the frame rectangle that
 * follows it. BitReader reads the rectangle's variable-width bit fields from a byte buffer. For
 * zlib movies only the first 17 bytes of the stream are inflated into a fixed buffer and read the
 * same way. readFlashMovieSize is readFlashMovieHeader narrowed to the frame size.
 */
#include "dialogs/flash_movie_header.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace dialogs {
namespace {

// The eight header bytes come first; the RECT after them takes at most (5 + 124 + 7) / 8 = 17
// bytes.
constexpr std::size_t fixedHeaderLength = 8;  // signature, version, file length
// The frame RECT: a 5-bit field width, then four fields of at most 31 bits.
constexpr std::size_t maxRectLength = (5 + 4 * 31 + 7) / 8;

using RectBytes = std::array<unsigned char, maxRectLength>;

// Reads bit fields most significant bit first; reading past the end fails.
class BitReader {
 public:
  BitReader(const unsigned char* data, std::size_t length) : data_(data), length_(length) {}

  std::optional<std::uint32_t> unsignedBits(int count) {
    // A read past the end fails without moving the position.
    if (bit_ + static_cast<std::size_t>(count) > length_ * 8) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++bit_) {
      // Bit bit_ % 8 is counted from the top of byte bit_ / 8, so the first bit read is the high
      // bit of the first byte.
      value = (value << 1) | ((data_[bit_ / 8] >> (7 - bit_ % 8)) & 1u);
    }
    return value;
  }

  std::optional<std::int32_t> signedBits(int count) {
    std::optional<std::uint32_t> raw = unsignedBits(count);
    if (!raw) return std::nullopt;
    if (count == 0) return 0;
    std::int64_t value = *raw;
    // Two's complement over count bits: with count 5, raw 30 has its top bit set and gives 30 - 32
    // = -2. The 64-bit arithmetic keeps count 31 from overflowing.
    if (value & (std::int64_t{1} << (count - 1))) value -= std::int64_t{1} << count;
    return static_cast<std::int32_t>(value);
  }

 private:
  const unsigned char* data_;
  std::size_t length_;
  std::size_t bit_ = 0;
};

std::optional<MovieSize> readRect(const unsigned char* data, std::size_t length) {
  BitReader bits(data, length);
  std::optional<std::uint32_t> fieldBits = bits.unsignedBits(5);
  if (!fieldBits) return std::nullopt;
  // Five bits cap count at 31, and a count of 0 makes every field 0.
  const int count = static_cast<int>(*fieldBits);
  std::optional<std::int32_t> xMin = bits.signedBits(count);
  std::optional<std::int32_t> xMax = bits.signedBits(count);
  std::optional<std::int32_t> yMin = bits.signedBits(count);
  std::optional<std::int32_t> yMax = bits.signedBits(count);
  if (!xMin || !xMax || !yMin || !yMax) return std::nullopt;
  MovieSize size;
  // A reversed rectangle is treated as empty.
  size.widthTwips = static_cast<std::int32_t>(std::max<std::int64_t>(0, std::int64_t{*xMax} - *xMin));
  size.heightTwips = static_cast<std::int32_t>(std::max<std::int64_t>(0, std::int64_t{*yMax} - *yMin));
  // 20 twips make a pixel and the remainder is dropped: 11000 twips give 550 pixels, 19 give 0.
  size.widthPixels = size.widthTwips / 20;
  size.heightPixels = size.heightTwips / 20;
  return size;
}

// Inflates the start of the zlib stream that follows the fixed header, just enough for the RECT.
std::optional<MovieSize> readCompressedRect(std::string_view compressed) {
  RectBytes rect{};
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  // avail_in is a uInt, so the input handed to zlib is capped at 2^30 bytes; the RECT lies at its
  // very start.
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(compressed.size(), 1u << 30));
  stream.next_out = rect.data();
  stream.avail_out = static_cast<uInt>(rect.size());
  // Inflation stops once 17 bytes are out, at the end of the stream, or on any other status.
  int status = Z_OK;
  while (stream.avail_out > 0 && status == Z_OK) status = inflate(&stream, Z_SYNC_FLUSH);
  const std::size_t produced = rect.size() - stream.avail_out;
  inflateEnd(&stream);
  // Z_BUF_ERROR means no further progress was possible, as when the input ends early; what was
  // produced is still passed on, and readRect fails if it is too short.
  if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return std::nullopt;
  return readRect(rect.data(), produced);
}

}  // namespace

std::optional<FlashMovieHeader> readFlashMovieHeader(std::string_view bytes) {
  if (bytes.size() < fixedHeaderLength) return std::nullopt;
  FlashMovieHeader header;
  const std::string_view signature = bytes.substr(0, 3);
  if (signature == "FWS") header.compression = MovieCompression::None;
  else if (signature == "CWS") header.compression = MovieCompression::Zlib;
  else if (signature == "ZWS") header.compression = MovieCompression::Lzma;
  else return std::nullopt;
  const auto byteAt = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
  header.version = static_cast<int>(byteAt(3));
  // The file length is little-endian in bytes 4 to 7: 0x10 0x27 0x00 0x00 gives 10000.
  header.fileLength = byteAt(4) | byteAt(5) << 8 | byteAt(6) << 16 | byteAt(7) << 24;
  const std::string_view rest = bytes.substr(fixedHeaderLength);
  switch (header.compression) {
    case MovieCompression::None:
      header.frameSize = readRect(reinterpret_cast<const unsigned char*>(rest.data()), rest.size());
      // A plain or zlib movie whose rectangle cannot be read gives no header at all, not a header
      // without a size.
      if (!header.frameSize) return std::nullopt;
      break;
    case MovieCompression::Zlib:
      header.frameSize = readCompressedRect(rest);
      if (!header.frameSize) return std::nullopt;
      break;
    case MovieCompression::Lzma: break;  // not decompressed: the frame size stays unknown
  }
  return header;
}

std::optional<MovieSize> readFlashMovieSize(std::string_view bytes) {
  std::optional<FlashMovieHeader> header = readFlashMovieHeader(bytes);
  if (!header) return std::nullopt;
  // Nothing for LZMA movies too, since their frame size is never read.
  return header->frameSize;
}

}  // namespace dialogs
