#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// Payloads of the benchmarks: files that compress like the text, programs and already-compressed
// data of real products, the same on every run.
namespace bench {

// A small fast generator, so that the data is the same on every run.
class Random {
public:
    std::uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

void writeBytes(const std::filesystem::path& path, const std::string& bytes);
std::string readBytes(const std::filesystem::path& path);

// Log-like lines of words: compresses well, as text does.
std::string textFile(Random& random, std::size_t size);
// Machine code and data as real programs hold them: slices of the given programs' bytes.
std::string binaryFile(const std::string& programs, std::size_t index, std::size_t size);
// Already-compressed data does not shrink any further: random bytes behave the same way.
std::string compressedFile(Random& random, std::size_t size);

}  // namespace bench
