#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The parameter texts of the delivered plug-ins: fields joined by "^|^", without escaping.
namespace plugins {

constexpr std::string_view fieldSeparator = "^|^";

// The first `count` fields from the front, each up to the next separator (the last of them too);
// fields the text does not have are empty.
std::vector<std::string> takeFields(std::string_view text, std::size_t count);

// The fields joined by the separator.
std::string joinFields(const std::vector<std::string>& fields);

}  // namespace plugins
