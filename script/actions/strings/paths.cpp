#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_utils.h"
#include "script/actions/strings/string_action_handlers.h"
#include "script/system_information.h"

namespace script {
namespace {

enum PathPart { fileName = 0, baseName = 1, extension = 2, folder = 3, parentFolder = 4, drive = 5 };

// The folder part of a path: up to and including its last "\" or ":".
std::string_view folderPart(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\:");
    return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator + 1);
}

std::string_view fileNamePart(std::string_view path) { return path.substr(folderPart(path).size()); }

// From the last "." of the file name on, dot included; empty when the name has none.
std::string_view extensionPart(std::string_view path) {
    const std::string_view name = fileNamePart(path);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// "C:" for a path beginning with a drive letter; "\\server\share" for a network path.
std::string_view drivePart(std::string_view path) {
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() >= 2 && path[1] == ':' && isLetter(path[0])) return path.substr(0, 2);
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        const std::size_t serverEnd = path.find('\\', 2);
        if (serverEnd == std::string_view::npos) return path;
        const std::size_t shareEnd = path.find('\\', serverEnd + 1);
        return shareEnd == std::string_view::npos ? path : path.substr(0, shareEnd);
    }
    return {};
}

std::string extractPart(std::string_view path, std::int32_t code) {
    switch (code) {
    case fileName: return std::string(fileNamePart(path));
    case baseName: {
        const std::string_view name = fileNamePart(path);
        return std::string(name.substr(0, name.size() - extensionPart(path).size()));
    }
    case extension: {
        const std::string_view dotted = extensionPart(path);
        return std::string(dotted.empty() ? dotted : dotted.substr(1));
    }
    case folder: return platform::addTrailingBackslash(folderPart(path));
    case parentFolder:
        return platform::addTrailingBackslash(folderPart(platform::removeTrailingBackslash(folderPart(path))));
    case drive: return platform::addTrailingBackslash(drivePart(path));
    default: return std::string(path);
    }
}

}  // namespace

void runConvertPath(ActionContext& context) {
    const std::string name = context.text(1);
    const std::string path = context.variables().substitutePath(context.variables().get(name));
    std::string converted;
    if (platform::folderExists(path) || platform::fileExists(path))
        converted = context.flag(2) ? shortPathName(path) : longPathName(path);
    context.variables().set(name, converted);
}

void runExtractPath(ActionContext& context) {
    const std::string name = context.text(1);
    const std::string path = context.variables().substitutePath(context.variables().get(name));
    context.variables().set(name, extractPart(path, context.number(2)));
}

}  // namespace script
