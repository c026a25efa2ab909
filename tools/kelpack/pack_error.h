#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

namespace kelpack {

// Why a package cannot be built. The text names the file, and the line when there is one.
class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "script.txt line 12: message"
inline PackError errorAt(const std::string& fileName, std::size_t line, const std::string& message) {
    return PackError(fileName + " line " + std::to_string(line) + ": " + message);
}

}  // namespace kelpack
