/*
 * Converts long double to and from the 10-byte extended layout: eight mantissa bytes, then two
 * bytes holding the sign and a 15-bit exponent, all little-endian. Encoding goes through frexp and
 * ldexp, so it works from the numeric value rather than the host's in-memory layout.
 */
#include "dialogs/dfm/extended_float.h"

#include <cmath>
#include <cstdint>

namespace dfm {
namespace {

constexpr int exponentBias = 16383;
constexpr std::uint16_t maxExponent = 0x7FFF;
// The mantissa's top bit is stored explicitly. It is set for normal numbers and clear for
// denormals.
constexpr std::uint64_t integerBit = 0x8000000000000000ULL;

}  // namespace

std::string encodeExtended(long double number) {
  bool negative = std::signbit(number);
  long double magnitude = std::fabs(number);
  std::uint64_t mantissa = 0;
  std::uint16_t exponent = 0;
  // NaN gets the all-ones exponent with both top mantissa bits set, while infinity sets only the
  // integer bit.
  if (std::isnan(number)) {
    exponent = maxExponent;
    mantissa = integerBit | (integerBit >> 1);
  } else if (std::isinf(number)) {
    exponent = maxExponent;
    mantissa = integerBit;
  } else if (magnitude != 0) {
    int binaryExponent = 0;
    long double fraction = std::frexp(magnitude, &binaryExponent);  // magnitude = fraction * 2^e
    // frexp returns a fraction in [0.5, 1), so the stored exponent is one less than e. For
    // example, 1.0 gives 0.5 and e=1, so biased is 16383 and the mantissa is 0.5·2^64 =
    // 0x8000000000000000.
    int biased = binaryExponent - 1 + exponentBias;
    // Values too large for the exponent field are encoded as infinity.
    if (biased >= maxExponent) {
      exponent = maxExponent;
      mantissa = integerBit;
    } else if (biased <= 0) {
      mantissa = static_cast<std::uint64_t>(std::ldexp(magnitude, exponentBias - 1 + 63));
    } else {
      exponent = static_cast<std::uint16_t>(biased);
      mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    }
  }
  std::string bits(10, '\0');
  for (int i = 0; i < 8; ++i) bits[i] = static_cast<char>((mantissa >> (8 * i)) & 0xFF);
  std::uint16_t signAndExponent = static_cast<std::uint16_t>(exponent | (negative ? 0x8000 : 0));
  bits[8] = static_cast<char>(signAndExponent & 0xFF);
  bits[9] = static_cast<char>(signAndExponent >> 8);
  return bits;
}

long double decodeExtended(std::string_view bits) {
  std::uint64_t mantissa = 0;
  for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | static_cast<unsigned char>(bits[i]);
  std::uint16_t signAndExponent = static_cast<std::uint16_t>(
      static_cast<unsigned char>(bits[8]) | (static_cast<unsigned char>(bits[9]) << 8));
  bool negative = (signAndExponent & 0x8000) != 0;
  int exponent = signAndExponent & maxExponent;
  long double magnitude;
  // With the all-ones exponent, the value is infinity when every mantissa bit below the integer
  // bit is zero, and NaN otherwise.
  if (exponent == maxExponent) {
    magnitude = (mantissa << 1) == 0 ? HUGE_VALL : std::nanl("");
  } else {
    // The value is mantissa·2^(exponent−16383−63). A zero exponent is treated as 1, which matches
    // the denormal scale that encodeExtended uses.
    int scale = (exponent == 0 ? 1 : exponent) - exponentBias - 63;
    magnitude = std::ldexp(static_cast<long double>(mantissa), scale);
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace dfm
