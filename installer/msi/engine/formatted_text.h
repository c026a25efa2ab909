#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Formatted texts of installer tables (registry values, INI values, shortcut arguments ...):
//   [NAME]      the property's value (empty when undefined); directory keys are properties too
//   [%NAME]     an environment variable        [#filekey], [!filekey]  the installed file's path
//   [$component] the component's folder        [\c]  the character c      [~]  a NUL character
//   [[NAME]]    brackets nest: the inner result names the property
// A "[" without its "]" stays as written; a value inserted is never formatted again.
namespace installer::msi {

struct FormatContext {
    std::function<std::string(std::string_view name)> property;
    std::function<std::optional<std::string>(std::string_view name)> environment;
    std::function<std::string(std::string_view fileKey)> filePath;
    std::function<std::string(std::string_view componentKey)> componentFolder;
};

std::string formatText(std::string_view text, const FormatContext& context);

}  // namespace installer::msi
