#pragma once

#include <string>
#include <string_view>

namespace dfm {

// The 10-byte little-endian x87 extended format: 64-bit mantissa with explicit integer bit,
// 15-bit exponent (bias 16383), sign.
std::string encodeExtended(long double number);
// Expects exactly 10 bytes.
long double decodeExtended(std::string_view bits);

}  // namespace dfm
