#include "tools/kelpack/command_identifiers.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace kelpack {
namespace {

// FNV-1a over the text, started from a given basis.
std::uint64_t fnv1a(std::string_view text, std::uint64_t basis) {
    std::uint64_t hash = basis;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// The splitmix64 finaliser: spreads every input bit over the whole word.
std::uint64_t mix(std::uint64_t value) {
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// 128 bits from two differently seeded hashes, written as a GUID with the version nibble 8
// (a custom, name-derived identifier) and the standard variant bits.
std::string guidFromName(std::string_view name) {
    const std::uint64_t high = mix(fnv1a(name, 0xCBF29CE484222325ull));
    const std::uint64_t low = mix(fnv1a(name, 0x84222325CBF29CE4ull) ^ high);
    const std::uint32_t part1 = static_cast<std::uint32_t>(high >> 32);
    const unsigned part2 = static_cast<unsigned>((high >> 16) & 0xFFFF);
    const unsigned part3 = static_cast<unsigned>((high & 0x0FFF) | 0x8000);
    const unsigned part4 = static_cast<unsigned>(((low >> 48) & 0x3FFF) | 0x8000);
    const unsigned long long part5 = low & 0xFFFFFFFFFFFFull;
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(part1), part2,
                  part3, part4, part5);
    return text.data();
}

}  // namespace

std::string commandIdentifier(std::string_view productCode, std::size_t position) {
    return guidFromName(std::string(productCode) + "/command/" + std::to_string(position));
}

std::string derivedGuid(std::string_view productCode, std::string_view purpose) {
    return guidFromName(std::string(productCode) + "/" + std::string(purpose));
}

}  // namespace kelpack
