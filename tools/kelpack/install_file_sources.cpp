#include "tools/kelpack/install_file_sources.h"

#include <algorithm>

#include "platform/windows_path.h"
#include "tools/kelpack/pack_error.h"

namespace kelpack {
namespace fs = std::filesystem;
namespace {

bool isPattern(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// "*" any run of characters, "?" one character, letter case ignored. Backtracks only to the last
// "*", so a pattern with many stars costs no more than pattern length times name length.
bool matches(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || upper(pattern[p]) == upper(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

fs::path nativeSource(const std::string& sourcePath, const fs::path& projectFolder) {
    if (sourcePath.size() >= 2 && sourcePath[1] == ':') {
        const auto native = platform::toNativePath(sourcePath);
        if (!native) throw PackError("the source path " + sourcePath + " has no place on this system");
        return *native;
    }
    std::string path = sourcePath;
    std::replace(path.begin(), path.end(), '\\', '/');
    const fs::path given(path);
    return given.is_absolute() ? given : projectFolder / given;
}

void collect(const fs::path& folder, const std::string& relativeName, const std::string& pattern, bool withSubfolders,
             std::vector<SourceFolder>& result) {
    SourceFolder here{relativeName, {}};
    std::vector<fs::path> subfolders;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory())
            subfolders.push_back(entry.path());
        else if (entry.is_regular_file() && matches(pattern, name))
            here.files.push_back(entry.path());
    }
    std::sort(here.files.begin(), here.files.end());
    std::sort(subfolders.begin(), subfolders.end());
    result.push_back(std::move(here));
    if (!withSubfolders) return;
    for (const fs::path& subfolder : subfolders) {
        const std::string name = subfolder.filename().string();
        collect(subfolder, relativeName.empty() ? name : relativeName + "\\" + name, pattern, true, result);
    }
}

// The native path of a source path that is neither empty nor holds a variable reference.
fs::path checkedSource(const std::string& sourcePath, const fs::path& projectFolder) {
    if (sourcePath.empty()) throw PackError("the source path is empty");
    if (sourcePath.find('$') != std::string::npos)
        throw PackError("the source path " + sourcePath +
                        " holds a variable reference; kelpack reads the sources when it builds the package");
    return nativeSource(sourcePath, projectFolder);
}

}  // namespace

std::vector<SourceFolder> installFileSources(const std::string& sourcePath, bool withSubfolders,
                                             const fs::path& projectFolder) {
    const fs::path source = checkedSource(sourcePath, projectFolder);
    std::vector<SourceFolder> result;
    if (fs::is_directory(source)) {
        collect(source, "", "*", withSubfolders, result);
    } else if (isPattern(source.filename().string()) && fs::is_directory(source.parent_path())) {
        collect(source.parent_path(), "", source.filename().string(), withSubfolders, result);
    } else if (fs::is_regular_file(source)) {
        result.push_back({"", {source}});
    } else {
        throw PackError("the source path " + sourcePath + " does not exist (looked for " + source.string() + ")");
    }
    return result;
}

fs::path installFileSource(const std::string& sourcePath, const fs::path& projectFolder) {
    const fs::path source = checkedSource(sourcePath, projectFolder);
    if (fs::is_regular_file(source)) return source;
    if (fs::is_directory(source) || isPattern(source.filename().string()))
        throw PackError("the source path " + sourcePath + " names no single file (looked for " + source.string() + ")");
    throw PackError("the source path " + sourcePath + " does not exist (looked for " + source.string() + ")");
}

}  // namespace kelpack
