#pragma once
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace dialogs {

// The file system as the folder controls see it: folders named by Windows paths outside, native
// paths for Qt inside.

// The native path of an existing folder (no trailing "/" except the root); nothing when the
// Windows path names no existing folder or cannot be mapped.
std::optional<std::string> existingNativeFolder(const std::string& windowsPath);

// A native folder as the controls give it: its Windows path without a trailing "\" except at a
// drive root ("C:\").
std::string folderPathOf(const std::string& nativeFolder);

// The current folder, as above.
std::string currentFolderPath();

// The native root of the drive a Windows path is on (C: unless it names Z:).
std::string nativeDriveRootOf(const std::string& windowsPath);

// The folders from the drive root down to a folder given as above: "C:\", "C:\a", "C:\a\b".
std::vector<std::string> folderChain(const std::string& folderPath);

// Joins a folder given as above and a name.
std::string childPath(const std::string& folderPath, const std::string& name);

// Names in a native folder, sorted with letter case ignored: its sub-folders or its files, names
// starting with "." only when hidden ones are wanted.
std::vector<std::string> folderEntries(const std::string& nativeFolder, bool folders, bool hidden);

// Native paths as Qt takes and gives them.
QString qtPath(const std::string& nativePath);
std::string nativePathOf(const QString& qtPath);

}  // namespace dialogs
