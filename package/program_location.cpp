#include "package/program_location.h"

#include "platform/file_utils.h"

namespace package {
namespace {

// Position just after the last folder separator or drive colon; 0 for a bare file name.
std::size_t fileNameStart(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

}  // namespace

std::string programFolder(std::string_view windowsExePath) {
    return platform::addTrailingBackslash(windowsExePath.substr(0, fileNameStart(windowsExePath)));
}

std::string programFileName(std::string_view windowsExePath) {
    return std::string(windowsExePath.substr(fileNameStart(windowsExePath)));
}

std::string programBaseName(std::string_view windowsExePath) {
    const std::string name = programFileName(windowsExePath);
    return name.substr(0, name.rfind('.'));
}

}  // namespace package
