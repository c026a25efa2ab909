#include "dialogs/logic/destination_folder.h"

#include <mutex>

#include "platform/ascii_text.h"
#include "platform/file_utils.h"

namespace dialogs {
namespace {

// The containing folder of a path: up to its last "\" or ":", the "\" dropped unless it is the
// first character or follows another "\" or a ":" ("C:\" stays "C:\", "\\server" stays "\\").
std::string containingFolder(std::string_view path) {
    const std::size_t last = path.find_last_of("\\:");
    if (last == std::string_view::npos) return {};
    std::size_t length = last + 1;
    if (last > 0 && path[last] == '\\' && path[last - 1] != '\\' && path[last - 1] != ':') length = last;
    return std::string(path.substr(0, length));
}

}  // namespace

std::string collapseBackslashes(std::string_view path) {
    const bool networkPath = path.starts_with("\\\\");
    std::string result = networkPath ? "\\" : "";
    result += script::replaceAllIgnoringCase(path, "\\\\", "\\");
    return result;
}

// After the first step the candidate ends in "\" (or is empty) and every parent is a prefix of it,
// so the walk shortens the candidate until it stops.
std::string nearestExistingFolder(std::string_view path) {
    std::string candidate(path);
    while (!platform::folderExists(candidate)) {
        std::string parent = platform::addTrailingBackslash(containingFolder(platform::removeTrailingBackslash(candidate)));
        if (parent == candidate) break;
        candidate = std::move(parent);
    }
    return candidate;
}

DestinationAtShow destinationAtShow(const script::VariableStore& variables) {
    DestinationAtShow atShow;
    {
        const std::lock_guard<std::recursive_mutex> lock(variables.mutex());
        if (!variables.isDefined("TARGETDIR")) return atShow;
        atShow.destination = variables.substitutePath(variables.get("TARGETDIR"));
    }
    const std::string existing = nearestExistingFolder(atShow.destination);
    if (!existing.empty()) {
        const std::size_t existingLength = platform::addTrailingBackslash(existing).size();
        if (existingLength < atShow.destination.size()) atShow.suffix = atShow.destination.substr(existingLength);
    }
    return atShow;
}

std::string chosenDestination(const DestinationAtShow& atShow, std::string_view chosenFolder) {
    if (chosenFolder.empty()) return {};
    const std::string& base = atShow.destination.empty() ? std::string(chosenFolder) : atShow.destination;
    if (base.size() >= chosenFolder.size() && platform::equalsIgnoringCase(base.substr(0, chosenFolder.size()), chosenFolder))
        return base;
    return platform::addTrailingBackslash(chosenFolder) + atShow.suffix;
}

}  // namespace dialogs
