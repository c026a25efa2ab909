/*
 * Generates and stores the benchmark payloads. writeBytes creates the parent folders and replaces
 * the file, readBytes loads a whole file, and the three generators return exactly size bytes. Text
 * and random data draw from the caller's Random, so calling them in the same order with a fresh
 * generator gives the same bytes on every run.
 */
#include "bench/payload_files.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace bench {

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string textFile(Random& random, std::size_t size) {
    static const std::vector<std::string> words = {"setup", "install", "folder", "registry", "component", "feature",
                                                   "the", "of", "and", "value", "error", "progress", "dialog", "file"};
    std::string text;
    // Whole lines are appended until size is reached, then resize cuts the last line part-way, so
    // the result is exactly size bytes.
    for (std::size_t line = 1; text.size() < size; ++line) {
        text += "line " + std::to_string(line) + ":";
        for (int i = 0; i < 10; ++i) text += " " + words[random.next() % words.size()];
        text += "\r\n";
    }
    text.resize(size);
    return text;
}

std::string binaryFile(const std::string& programs, std::size_t index, std::size_t size) {
    // Start offsets step by 7919 blocks of 4096 bytes and wrap below programs.size() - size, so
    // every slice lies inside programs; programs must be longer than size.
    const std::size_t start = (index * 7919 * 4096) % (programs.size() - size);
    return programs.substr(start, size);
}

std::string compressedFile(Random& random, std::size_t size) {
    std::string bytes(size, '\0');
    // Each generator value fills eight bytes, low byte first; a tail shorter than eight bytes
    // keeps its zeros.
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint64_t value = random.next();
        for (int k = 0; k < 8; ++k) bytes[i + static_cast<std::size_t>(k)] = static_cast<char>(value >> (8 * k));
    }
    return bytes;
}

}  // namespace bench
