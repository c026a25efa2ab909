#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "include/corvanta/plugin.h"
#include "plugins/common/kept_string.h"

// The bodies of the four design-time exports, which every designer library shares; each library's
// exports name its editor, its description and its about texts. No exception leaves them.
namespace plugins {

using ParameterEditor = std::optional<std::string> (*)(CorvantaWindow owner, const std::string& parameters);
using ParameterDescriber = std::string (*)(std::string_view parameters);

// DesignTimeEdit: the first call (no buffer) shows the editor and keeps the new parameter text,
// returning its length (CORVANTA_NO_RESULT when cancelled); the second copies it into the buffer.
std::int32_t designTimeEdit(KeptString& kept, CorvantaWindow owner, const char* parameters, char* buffer,
                            ParameterEditor edit);
// DesignTimeText: the same two calls for the one-line description.
std::int32_t designTimeText(KeptString& kept, const char* parameters, char* buffer, ParameterDescriber describe);
// AboutPlugIn: an OK box with the plug-in's about text.
std::int32_t aboutPlugIn(CorvantaWindow owner, const char* text, const char* caption);

}  // namespace plugins
