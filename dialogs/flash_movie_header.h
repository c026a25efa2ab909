#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace dialogs {

enum class MovieCompression { None, Zlib, Lzma };

// The movie's frame size: twips as stored, pixels at 20 twips each.
struct MovieSize {
  std::int32_t widthTwips = 0;
  std::int32_t heightTwips = 0;
  int widthPixels = 0;
  int heightPixels = 0;
};

struct FlashMovieHeader {
  MovieCompression compression = MovieCompression::None;
  int version = 0;
  std::uint32_t fileLength = 0;  // the length of the uncompressed movie, header included
  std::optional<MovieSize> frameSize;  // absent for LZMA movies, which are not decompressed
};

// Reads the header of a Flash movie (.swf) from the file's bytes: "FWS" plain, "CWS" zlib or
// "ZWS" LZMA compressed. Nothing for other signatures or a header cut short.
std::optional<FlashMovieHeader> readFlashMovieHeader(std::string_view bytes);

// The frame size alone; nothing when the header cannot be read or its frame size is unknown.
std::optional<MovieSize> readFlashMovieSize(std::string_view bytes);

}  // namespace dialogs
