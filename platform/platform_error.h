#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// A failed system operation; the text names the operation and the file, key or item it failed on.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
