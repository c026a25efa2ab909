#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of a process environment variable. Names compare as on Windows: an exact match
// first, else the first variable whose name differs only in ASCII letter case.
std::optional<std::string> environmentVariable(std::string_view name);

// Sets a variable of the process environment (exact name), or removes it when no value is given.
void setEnvironmentVariable(const std::string& name, const std::optional<std::string>& value);

// Expands "%NAME%" references as Windows does: a reference to a variable that exists is replaced
// by its value; otherwise the "%" is kept and the scan goes on after it, so an unknown reference
// stays in the text. Nothing when the result with its terminating NUL would need more than
// `capacity` bytes.
std::optional<std::string> expandEnvironmentStrings(std::string_view text, std::size_t capacity);

}  // namespace platform
