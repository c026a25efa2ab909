#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include "archive/kel_api.h"

namespace kel {

// A failed archive operation: one of the KEL_ERROR_ codes and a message naming what failed.
class ArchiveError : public std::runtime_error {
public:
    ArchiveError(std::int32_t code, const std::string& message) : std::runtime_error(message), code_(code) {}
    std::int32_t code() const { return code_; }

private:
    std::int32_t code_;
};

}  // namespace kel
