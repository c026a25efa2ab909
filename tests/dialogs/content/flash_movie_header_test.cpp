/*
 * Builds Flash movies byte by byte in memory, in plain (FWS), zlib (CWS) and LZMA (ZWS) form, and
 * checks what readFlashMovieHeader and readFlashMovieSize get from them. The helpers assemble the
 * 8-byte fixed header, a bit-packed frame RECT and a short body. Zlib bodies are packed with the
 * real library, so the reader must inflate them. The tests cover pixel size from twips, signed
 * fields of any width, LZMA headers without a size, and truncated or foreign input.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/flash_movie_header.h"

namespace dialogs {
namespace {

// The frame RECT: field width in 5 bits, then the four signed fields, padded to a byte.
std::string rect(int bits, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax) {
  // Bits go most significant first, and the last byte is zero-padded; rect(15, 0, 11000, 0, 8000)
  // gives 5 + 4 * 15 = 65 bits, so 9 bytes.
  std::vector<bool> stream;
  const auto put = [&](std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) stream.push_back(((value >> i) & 1u) != 0);
  };
  put(static_cast<std::uint32_t>(bits), 5);
  // Keeping only the low bits of the unsigned cast stores a negative field in two's complement of
  // that width.
  for (std::int32_t field : {xMin, xMax, yMin, yMax}) put(static_cast<std::uint32_t>(field), bits);
  std::string bytes((stream.size() + 7) / 8, '\0');
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (stream[i]) bytes[i / 8] = static_cast<char>(bytes[i / 8] | (0x80 >> (i % 8)));
  }
  return bytes;
}

// The movie after the fixed header: frame RECT, frame rate 24.0, frame count 1, an End tag.
std::string movieBody(const std::string& frameRect) { return frameRect + std::string("\x00\x18\x01\x00\x00\x00", 6); }

// The signature, one version byte, then the length as four little-endian bytes.
std::string fixedHeader(const char* signature, int version, std::uint32_t length) {
  std::string header(signature, 3);
  header += static_cast<char>(version);
  for (int shift = 0; shift < 32; shift += 8) header += static_cast<char>((length >> shift) & 0xFF);
  return header;
}

std::string plainMovie(const std::string& body) {
  // The length counts the whole file, header included.
  return fixedHeader("FWS", 10, static_cast<std::uint32_t>(8 + body.size())) + body;
}

std::string zlibMovie(const std::string& body) {
  uLongf packedLength = compressBound(static_cast<uLong>(body.size()));
  std::string packed(packedLength, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedLength,
                      reinterpret_cast<const Bytef*>(body.data()), static_cast<uLong>(body.size()), 9),
            Z_OK);
  packed.resize(packedLength);
  // The length field holds the uncompressed size, not the packed one, and the reader must report
  // it as given.
  return fixedHeader("CWS", 9, static_cast<std::uint32_t>(8 + body.size())) + packed;
}

TEST(FlashMovieHeader, ReadsPlainAndZlibMovies) {
  const std::string body = movieBody(rect(15, 0, 11000, 0, 8000));
  const auto plain = readFlashMovieHeader(plainMovie(body));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->compression, MovieCompression::None);
  EXPECT_EQ(plain->version, 10);
  EXPECT_EQ(plain->fileLength, 8 + body.size());
  ASSERT_TRUE(plain->frameSize);
  // Twips are twentieths of a pixel: 11000 / 20 = 550 and 8000 / 20 = 400.
  EXPECT_EQ(plain->frameSize->widthTwips, 11000);
  EXPECT_EQ(plain->frameSize->widthPixels, 550);
  EXPECT_EQ(plain->frameSize->heightPixels, 400);

  const auto packed = readFlashMovieHeader(zlibMovie(body));
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->compression, MovieCompression::Zlib);
  EXPECT_EQ(packed->version, 9);
  EXPECT_EQ(packed->fileLength, 8 + body.size());
  ASSERT_TRUE(packed->frameSize);
  EXPECT_EQ(packed->frameSize->widthPixels, 550);
  EXPECT_EQ(packed->frameSize->heightPixels, 400);
}

TEST(FlashMovieHeader, ComputesSizeFromSignedFieldsOfAnyWidth) {
  struct Case {
    std::string rect;
    int width;
    int height;
  };
  // Width is xMax - xMin, so 1800 - (-200) = 2000 twips = 100 px. 30 and 39 twips both give 1, so
  // pixels are truncated, and a reversed range gives 0, not a negative size. 0x3FFFFFFF is the
  // largest value a 31-bit signed field holds.
  const Case cases[] = {
      {rect(0, 0, 0, 0, 0), 0, 0},
      {rect(13, -200, 1800, -40, 60), 100, 5},
      {rect(31, 0, 0x3FFFFFFF, 0, 20 * 768), 0x3FFFFFFF / 20, 768},
      {rect(12, 0, 30, 0, 39), 1, 1},
      {rect(8, 100, -100, 0, 20), 0, 1},  // reversed: empty
  };
  for (const Case& c : cases) {
    const auto size = readFlashMovieSize(plainMovie(movieBody(c.rect)));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->widthPixels, c.width);
    EXPECT_EQ(size->heightPixels, c.height);
    const auto packedSize = readFlashMovieSize(zlibMovie(movieBody(c.rect)));
    ASSERT_TRUE(packedSize);
    EXPECT_EQ(packedSize->widthPixels, c.width);
  }
}

TEST(FlashMovieHeader, LzmaMovieHasHeaderButNoSize) {
  // The filler after the header is never decoded as a movie; only the fixed header fields come
  // back.
  const std::string movie = fixedHeader("ZWS", 13, 1234) + std::string(20, '\x5d');
  const auto header = readFlashMovieHeader(movie);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->compression, MovieCompression::Lzma);
  EXPECT_EQ(header->version, 13);
  EXPECT_EQ(header->fileLength, 1234u);
  EXPECT_FALSE(header->frameSize);
  EXPECT_FALSE(readFlashMovieSize(movie));
}

TEST(FlashMovieHeader, TruncatedOrForeignDataGivesNothing) {
  const std::string body = movieBody(rect(31, 0, 20 * 640, 0, 20 * 480));
  const std::string plain = plainMovie(body);
  // 5 + 124 bits round up to 17 RECT bytes, 25 in all. Every shorter prefix must fail and exactly
  // 25 must succeed, so frame rate and count are not needed for a size.
  const std::size_t plainNeeded = 8 + (5 + 4 * 31 + 7) / 8;
  for (std::size_t length = 0; length < plainNeeded; ++length) {
    EXPECT_FALSE(readFlashMovieHeader(plain.substr(0, length))) << length;
  }
  EXPECT_TRUE(readFlashMovieSize(plain.substr(0, plainNeeded)));

  // A cut zlib stream either still holds the whole RECT or gives nothing; never a wrong size.
  const std::string packed = zlibMovie(body);
  for (std::size_t length = 0; length <= packed.size(); ++length) {
    const auto size = readFlashMovieSize(packed.substr(0, length));
    if (size) {
      EXPECT_EQ(size->widthPixels, 640) << length;
    }
    // The eight header bytes plus at most two zlib bytes never yield a size.
    if (length <= 10) {
      EXPECT_FALSE(size) << length;
    }
  }

  // A CWS body that does not inflate gives nothing. Signatures are matched exactly, so an unknown
  // one or a lowercase one is rejected.
  EXPECT_FALSE(readFlashMovieHeader(fixedHeader("CWS", 9, 100) + "not a zlib stream"));
  EXPECT_FALSE(readFlashMovieHeader(fixedHeader("GWS", 9, 100) + body));
  EXPECT_FALSE(readFlashMovieHeader(fixedHeader("fws", 9, 100) + body));
}

}  // namespace
}  // namespace dialogs
