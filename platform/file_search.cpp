#include "platform/file_search.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/windows_path.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// A folder entry: a link counts as what it points to; a dangling link as a file.
std::optional<FoundEntry> entryAt(const std::string& nativePath, std::string name) {
    struct stat info {};
    if (::stat(nativePath.c_str(), &info) == 0) return FoundEntry{std::move(name), S_ISDIR(info.st_mode)};
    if (::lstat(nativePath.c_str(), &info) == 0) return FoundEntry{std::move(name), false};
    return std::nullopt;
}

// Name order of the Windows file search: upper-cased names compared, then the names themselves.
bool comesBefore(const std::string& left, const std::string& right) {
    const std::string upperLeft = asciiUpperCase(left), upperRight = asciiUpperCase(right);
    return upperLeft != upperRight ? upperLeft < upperRight : left < right;
}

}  // namespace

bool matchesWildcard(std::string_view name, std::string_view pattern) {
    // Row i holds, for every j, whether the pattern from i matches the name from j. Rows are filled
    // from the end of the pattern, so the work is bounded by the product of the lengths whatever
    // the pattern holds.
    const std::size_t nameLength = name.size();
    const std::size_t lastDot = name.rfind('.');
    std::vector<char> next(nameLength + 1, 0), current(nameLength + 1, 0);
    next[nameLength] = 1;
    for (std::size_t i = pattern.size(); i-- > 0;) {
        const char symbol = pattern[i];
        // A "*" before a "." does not run past the name's last ".".
        const bool starBeforeDot = symbol == '*' && i + 1 < pattern.size() && pattern[i + 1] == '.';
        // A "." before a wildcard or at the end of the pattern also matches the end of the name.
        const bool dotMatchesEnd = symbol == '.' && (i + 1 == pattern.size() || hasWildcard(pattern.substr(i + 1, 1)));
        for (std::size_t j = nameLength + 1; j-- > 0;) {
            const bool atEnd = j == nameLength;
            if (symbol == '*')
                current[j] = next[j] || (!atEnd && !(starBeforeDot && j == lastDot) && current[j + 1]);
            else if (symbol == '?')
                current[j] = (!atEnd && next[j + 1]) || ((atEnd || name[j] == '.') && next[j]);
            else
                current[j] = (!atEnd && asciiLower(symbol) == asciiLower(name[j]) && next[j + 1]) ||
                             (dotMatchesEnd && atEnd && next[j]);
        }
        std::swap(current, next);
    }
    return next[0];
}

std::optional<FoundEntry> findFirstEntry(std::string_view windowsPath) {
    const std::size_t separator = windowsPath.find_last_of("\\/");
    const std::string_view folder = separator == std::string_view::npos ? "" : windowsPath.substr(0, separator + 1);
    const std::string_view pattern = separator == std::string_view::npos ? windowsPath : windowsPath.substr(separator + 1);
    if (pattern.empty() || hasWildcard(folder)) return std::nullopt;

    if (!hasWildcard(pattern)) {
        const auto native = toNativePath(windowsPath);
        if (!native || native->empty()) return std::nullopt;
        return entryAt(*native, fs::path(*native).filename().string());
    }

    const auto nativeFolder = folder.empty() ? std::optional<std::string>(".") : toNativePath(folder);
    if (!nativeFolder || nativeFolder->empty()) return std::nullopt;
    std::optional<FoundEntry> first;
    std::error_code error;
    fs::directory_iterator entries(*nativeFolder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::string name = entries->path().filename().string();
        if (!matchesWildcard(name, pattern) || (first && !comesBefore(name, first->name))) continue;
        if (auto entry = entryAt(entries->path().string(), std::move(name))) first = std::move(entry);
    }
    return first;
}

}  // namespace platform
