#include "platform/windows_path.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/platform_error.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Splits on both separators, dropping empty and "." components and applying ".." lexically.
// An absolute path never climbs above its root; a relative one keeps its leading "..".
std::vector<std::string> lexicalComponents(std::string_view path, bool absolute) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else if (!absolute) parts.emplace_back("..");
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    return parts;
}

bool entryExists(const std::string& nativePath) {
    struct stat info {};
    return ::lstat(nativePath.c_str(), &info) == 0;
}

// The entry of `folder` that equals `name` apart from ASCII letter case; the first in sorted
// order when there are several; nothing when there is none.
std::optional<std::string> caseInsensitiveMatch(const std::string& folder, const std::string& name) {
    std::error_code error;
    fs::directory_iterator entries(folder.empty() ? "." : folder, error);
    std::optional<std::string> best;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::string candidate = entries->path().filename().string();
        if (equalsIgnoringCase(candidate, name) && (!best || candidate < *best)) best = candidate;
    }
    return best;
}

// Joins the components below `base` ("" for the file system root or the current folder),
// resolving the letter case of each against what exists. Once a component is missing, the rest
// are kept as written.
std::string resolveComponents(std::string base, const std::vector<std::string>& parts, bool absolute) {
    std::string result = std::move(base);
    bool parentExists = true;
    for (const std::string& part : parts) {
        std::string prefix = result.empty() ? (absolute ? "/" : "") : result + "/";
        std::string candidate = prefix + part;
        if (parentExists && part != ".." && !entryExists(candidate)) {
            std::string folder = result.empty() ? (absolute ? "/" : ".") : result;
            if (auto match = caseInsensitiveMatch(folder, part)) candidate = prefix + *match;
            else parentExists = false;
        }
        result = std::move(candidate);
    }
    return result;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// "/a/./b/../c/" -> "/a/c/": the lexical form of an absolute native path, trailing slash kept.
std::string normalizeNative(const std::string& absolutePath) {
    std::string result;
    for (const std::string& part : lexicalComponents(absolutePath, true)) result += "/" + part;
    if (result.empty()) return "/";
    if (absolutePath.size() > 1 && absolutePath.back() == '/') result += '/';
    return result;
}

// `path` below `root` (both lexical): the remainder without its leading slash, or nothing.
std::optional<std::string> relativeTo(const std::string& path, const std::string& root) {
    if (root == "/") return path.substr(1);
    if (path == root) return std::string();
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/')
        return path.substr(root.size() + 1);
    return std::nullopt;
}

std::string backslashed(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace

std::optional<std::string> sandboxRoot() {
    const char* configured = std::getenv("CORVANTA_ROOT");
    if (!configured || !*configured) return std::nullopt;
    std::string root = configured;
    if (root.front() != '/') {
        std::error_code error;
        std::string current = fs::current_path(error).string();
        root = (error ? std::string() : current) + "/" + root;
    }
    root = withoutTrailingSlashes(normalizeNative(root));
    if (root == "/") return std::nullopt;  // a sandbox at the real root is no sandbox
    return root;
}

bool isNetworkPath(std::string_view windowsPath) {
    return windowsPath.size() >= 2 && isSeparator(windowsPath[0]) && isSeparator(windowsPath[1]);
}

std::string toWindowsPath(std::string_view nativePath) {
    std::string path(nativePath);
    if (path.empty() || path.front() != '/') {
        std::error_code error;
        std::string current = fs::current_path(error).string();
        path = (error ? std::string("/") : current) + "/" + path;
    }
    path = normalizeNative(path);

    if (auto root = sandboxRoot()) {
        if (auto inside = relativeTo(path, *root)) return "C:\\" + backslashed(*inside);
        // The sandbox may be named through a link while the path is the resolved one.
        std::error_code error;
        std::string resolvedRoot = fs::weakly_canonical(*root, error).string();
        if (!error && resolvedRoot != *root)
            if (auto inside = relativeTo(path, resolvedRoot)) return "C:\\" + backslashed(*inside);
        return "Z:\\" + backslashed(path.substr(1));
    }
    return "C:\\" + backslashed(path.substr(1));
}

std::optional<std::string> toNativePath(std::string_view windowsPath) {
    if (windowsPath.find('\0') != std::string_view::npos) return std::nullopt;
    if (isNetworkPath(windowsPath)) return std::nullopt;
    if (windowsPath.empty()) return std::string();

    bool hasDrive = windowsPath.size() >= 2 && windowsPath[1] == ':';
    std::string base;  // native folder of the drive root; "" is the real root
    std::string_view rest = windowsPath;
    bool absolute = false;
    if (hasDrive) {
        char drive = asciiLower(windowsPath[0]);
        if (drive == 'c') base = sandboxRoot().value_or("");
        else if (drive != 'z') return std::nullopt;
        rest = windowsPath.substr(2);
        absolute = true;  // "C:name" counts from the drive root: there is no per-drive folder
    } else if (isSeparator(windowsPath[0])) {
        base = sandboxRoot().value_or("");  // "\name": the root of the current drive, C:
        absolute = true;
    }

    std::vector<std::string> parts = lexicalComponents(rest, absolute);
    std::string native = resolveComponents(base, parts, absolute);
    bool trailing = isSeparator(windowsPath.back());
    if (absolute && native.empty()) return std::string("/");
    if (native.empty()) return trailing ? std::string("./") : std::string(".");
    if (trailing || (absolute && parts.empty())) native += '/';
    return native;
}

std::string nativePathOrThrow(std::string_view windowsPath) {
    if (auto native = toNativePath(windowsPath)) return *native;
    std::string reason = windowsPath.find('\0') != std::string_view::npos ? "it holds a NUL character"
                         : isNetworkPath(windowsPath)                  ? "network paths are not reachable"
                                                                       : "only drives C: and Z: exist";
    throw PlatformError("Cannot map the path \"" + std::string(windowsPath) + "\" to the file system: " +
                        reason);
}

std::string shortPath(std::string_view windowsPath) { return std::string(windowsPath); }

}  // namespace platform
