/*
 * Connects the Windows paths the controls use with the native paths that Qt and the file system
 * need. Controls keep folders in the form folderPathOf produces, and existingNativeFolder maps
 * them back before any file system access. qtPath and nativePathOf convert native byte strings to
 * and from QString using Qt's file-name encoding.
 */
#include "dialogs/controls/folder_paths.h"

#include <QDir>
#include <QFile>

#include "platform/file_utils.h"
#include "platform/split_text.h"
#include "platform/windows_path.h"

namespace dialogs {
namespace {

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// True for any three-character path whose second character is ':'.
bool isDriveRoot(const std::string& windowsPath) { return windowsPath.size() == 3 && windowsPath[1] == ':'; }

}  // namespace

std::optional<std::string> existingNativeFolder(const std::string& windowsPath) {
    if (windowsPath.empty() || !platform::folderExists(windowsPath)) return std::nullopt;
    std::optional<std::string> native = platform::toNativePath(windowsPath);
    // Only a mapped path that is absolute ("/" first) is accepted.
    if (!native || native->empty() || native->front() != '/') return std::nullopt;
    return withoutTrailingSlash(*native);
}

std::string folderPathOf(const std::string& nativeFolder) {
    std::string path = platform::toWindowsPath(nativeFolder);
    // A drive root keeps its backslash ("C:\"); other folders lose it, so "C:\a\" gives "C:\a".
    if (!isDriveRoot(path)) path = platform::removeTrailingBackslash(path);
    return path;
}

std::string currentFolderPath() { return folderPathOf("."); }

std::string nativeDriveRootOf(const std::string& windowsPath) {
    // A path without a drive letter falls back to C:, and a drive that cannot be mapped falls back
    // to "/".
    std::string drive = windowsPath.size() >= 2 && windowsPath[1] == ':' ? windowsPath.substr(0, 2) + "\\" : "C:\\";
    return withoutTrailingSlash(platform::toNativePath(drive).value_or("/"));
}

std::vector<std::string> folderChain(const std::string& folderPath) {
    std::vector<std::string> chain;
    // Anything shorter than a drive root such as "C:\" gives an empty chain.
    if (folderPath.size() < 3) return chain;
    std::string current = folderPath.substr(0, 3);
    chain.push_back(current);
    // Empty parts are skipped, so "C:\a\\b\" gives "C:\", "C:\a", "C:\a\b".
    for (const std::string& name : platform::splitNonEmpty(std::string_view(folderPath).substr(3), '\\')) {
        current = childPath(current, name);
        chain.push_back(current);
    }
    return chain;
}

std::string childPath(const std::string& folderPath, const std::string& name) {
    return platform::addTrailingBackslash(folderPath) + name;
}

std::vector<std::string> folderEntries(const std::string& nativeFolder, bool folders, bool hidden) {
    // Sub-folders exclude "." and ".."; the file filter lists no folders.
    QDir::Filters filters = (folders ? QDir::Dirs | QDir::NoDotAndDotDot : QDir::Files);
    if (hidden) filters |= QDir::Hidden;
    std::vector<std::string> names;
    // Sorted by name with letter case ignored.
    for (const QString& name : QDir(qtPath(nativeFolder)).entryList(filters, QDir::Name | QDir::IgnoreCase))
        names.push_back(nativePathOf(name));
    return names;
}

QString qtPath(const std::string& nativePath) {
    return QFile::decodeName(QByteArray(nativePath.data(), static_cast<qsizetype>(nativePath.size())));
}

std::string nativePathOf(const QString& qtPath) { return QFile::encodeName(qtPath).toStdString(); }

}  // namespace dialogs
