#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/desktop_windows/desktop_windows.h"

namespace script {

// The first window, in the order given, whose title contains `titlePart` and whose class name
// contains `classPart` (case-sensitive; an empty part matches any text).
std::optional<std::size_t> firstMatchingWindow(const std::vector<platform::DesktopWindow>& windows,
                                               std::string_view titlePart, std::string_view classPart);

}  // namespace script
