#include "platform/systemd_units.h"

#include <array>

namespace platform {
namespace {

constexpr std::size_t longestUnitName = 255;

constexpr std::array<std::string_view, 11> unitSuffixes = {
    ".service", ".socket", ".device", ".mount", ".automount", ".swap", ".target", ".path", ".timer", ".slice", ".scope"};

bool isUnitNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view(":-_.\\@").find(c) != std::string_view::npos;
}

bool hasUnitSuffix(std::string_view name) {
    for (const auto suffix : unitSuffixes)
        if (name.size() > suffix.size() && name.ends_with(suffix)) return true;
    return false;
}

}  // namespace

std::optional<std::string> systemdUnitName(std::string_view serviceName) {
    std::string unit(serviceName);
    if (!hasUnitSuffix(unit)) unit += ".service";
    if (unit.size() > longestUnitName || unit.front() == '@') return std::nullopt;
    for (const char c : unit)
        if (!isUnitNameCharacter(c)) return std::nullopt;
    if (unit.find('@') != unit.rfind('@')) return std::nullopt;
    return unit;
}

}  // namespace platform
