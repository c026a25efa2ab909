#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// File utilities on Windows paths, as the launcher and the actions use them.
namespace platform {

// A file exists when its time stamp can be read (folders count too, as on Windows).
bool fileExists(std::string_view windowsPath);
// A folder exists when its attributes can be read and include the folder bit.
bool folderExists(std::string_view windowsPath);

// Appends "\" unless the text is empty or already ends in one.
std::string addTrailingBackslash(std::string_view path);
// Removes one trailing "\" if there is one.
std::string removeTrailingBackslash(std::string_view path);
// The folder of a path: up to and including its last "\"; empty when it has none.
std::string folderOf(std::string_view windowsPath);
// The file name of a path: what follows its last "\" or "/" (the whole text when it has none).
std::string fileNameOf(std::string_view windowsPath);

// Creates a folder with all missing parents; true when the folder exists afterwards.
bool createFolderWithParents(std::string_view windowsPath);

// Deletes everything inside a folder, recursively; single failures are ignored.
void deleteFolderContents(std::string_view windowsPath);
// Removes an empty folder; false on failure.
bool removeFolder(std::string_view windowsPath);
// Deletes a file after clearing its read-only attribute; false on failure.
bool deleteFile(std::string_view windowsPath);
// Clears the read-only attribute (gives the owner write permission); false on failure.
bool setNormalAttributes(std::string_view windowsPath);
// Renames a file or folder within one file system; false when it cannot (the target exists as a
// non-empty folder, another file system, no access ...).
bool renamePath(std::string_view fromWindowsPath, std::string_view toWindowsPath);
// The process's current folder as a Windows path with a trailing backslash ("" when unknown), and
// changing it (false when the folder cannot be entered).
std::string currentFolder();
bool setCurrentFolder(std::string_view windowsPath);

// Symbolic links. The target is the link's text as it stands (a relative target is read from the
// link's folder). Creating fails when anything is at the link's path; reading gives nullopt when
// the path is no symbolic link.
bool createSymbolicLink(std::string_view linkWindowsPath, std::string_view target);
std::optional<std::string> readSymbolicLink(std::string_view windowsPath);

// Free bytes on the drive of a path. A path beginning with "\\" reports 1 048 576 without asking
// the system; 0 when the system cannot tell.
std::uint64_t freeSpace(std::string_view windowsPath);

// Whole-file reading and writing. Failures throw PlatformError naming the file.
std::string readFile(std::string_view windowsPath);
// A range gives fewer bytes (or none) where the file ends before offset + length.
std::string readFileRange(std::string_view windowsPath, std::uint64_t offset, std::uint64_t length);
std::uint64_t fileSize(std::string_view windowsPath);
void writeFile(std::string_view windowsPath, std::string_view bytes);
// Writes a new file readable only by its owner, never following a link at the path; an existing
// file of the same name is replaced only if it is a plain file owned by this user.
void writePrivateFile(std::string_view windowsPath, std::string_view bytes);

// Deleting a file at the next restart. The request is recorded in the machine registry store
// ("PendingFileRenameOperations", as Windows keeps it) together with the current boot's id;
// runPendingDeletes(), called by the program at start, carries out the requests recorded during
// an earlier boot. False when the request cannot be recorded (the machine store needs root).
bool deleteFileAtRestart(std::string_view windowsPath);
void runPendingDeletes();

}  // namespace platform
