/*
 * Splits archive entry names at either separator and derives three things from them: listing
 * paths, checked relative paths, and whether a link target stays inside the destination.
 * components drops empty parts, so repeated, leading and trailing separators vanish. Absolute
 * names are therefore detected on the raw name, before splitting.
 */
#include "archive/entry_path.h"

#include "archive/archive_error.h"

namespace kel {
namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// "a//b/" gives {"a", "b"}, while "/" and "" give an empty list.
std::vector<std::string> components(std::string_view name) {
    std::vector<std::string> result;
    std::string current;
    for (char c : name) {
        if (!isSeparator(c)) {
            current += c;
            continue;
        }
        if (!current.empty()) result.push_back(current);
        current.clear();
    }
    if (!current.empty()) result.push_back(current);
    return result;
}

// Only an ASCII letter followed by a colon counts, so "C:" alone and "c:x" both match.
bool startsWithDrive(std::string_view name) {
    return name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

bool isAbsolute(std::string_view name) { return (!name.empty() && isSeparator(name.front())) || startsWithDrive(name); }

}  // namespace

// "./a/b/" gives "a\b". ".." components are kept as they are, since this only formats a name.
std::string listingPath(std::string_view entryName) {
    std::string result;
    for (const auto& part : components(entryName)) {
        if (part == ".") continue;
        if (!result.empty()) result += '\\';
        result += part;
    }
    return result;
}

// "." parts are dropped, but any ".." refuses the entry, even "a/../b", which would stay inside. A
// name made only of separators or dots refuses as having no name.
std::vector<std::string> safeRelativePath(std::string_view entryName) {
    auto refuse = [&](const char* reason) {
        throw ArchiveError(KEL_ERROR_UNSAFE_ENTRY,
                           "Refusing archive entry \"" + std::string(entryName) + "\": " + reason);
    };
    if (isAbsolute(entryName)) refuse("it is an absolute path or names a drive");
    std::vector<std::string> result;
    for (auto& part : components(entryName)) {
        if (part == ".") continue;
        if (part == "..") refuse("it leads out of the destination folder");
        result.push_back(std::move(part));
    }
    if (result.empty()) refuse("it has no name");
    return result;
}

// depth is how many folders below the destination the walk currently stands. Example: link {"a",
// "l"} with target "../../x" starts at depth 1; the first ".." brings it to 0, and the second
// returns true. An empty target counts as leading outside.
bool linkLeadsOutside(const std::vector<std::string>& linkPath, std::string_view target) {
    if (target.empty() || isAbsolute(target)) return true;
    std::size_t depth = linkPath.empty() ? 0 : linkPath.size() - 1;  // the folder holding the link
    for (const auto& part : components(target)) {
        if (part == ".") continue;
        if (part != "..") {
            ++depth;
            continue;
        }
        if (depth == 0) return true;
        --depth;
    }
    return false;
}

bool hasWildcard(std::string_view path) { return path.find_first_of("*?") != std::string_view::npos; }

}  // namespace kel
