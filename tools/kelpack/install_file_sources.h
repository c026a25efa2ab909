#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The files an "Install Files" command takes into the installer package, from its source path as
// the author wrote it: a folder (all its files), a file, or a folder followed by a pattern with
// "*" and "?" ("docs\*.txt", letter case ignored). The path is relative to the project folder,
// or absolute (a Windows path is mapped like every other one); "\" and "/" both separate folders.
namespace kelpack {

struct SourceFolder {
    std::string relativeName;                  // "" for the top folder, else "sub\deeper" with "\" between names
    std::vector<std::filesystem::path> files;  // sorted by name
};

// Folders in order, each before its sub-folders; sub-folders only when `withSubfolders`.
// Raises PackError (the text without a place) for a path with a variable reference, an empty
// path and one that does not exist.
std::vector<SourceFolder> installFileSources(const std::string& sourcePath, bool withSubfolders,
                                             const std::filesystem::path& projectFolder);

// The one file a source path names (a program, a library): PackError as above, and for a folder
// or a pattern.
std::filesystem::path installFileSource(const std::string& sourcePath, const std::filesystem::path& projectFolder);

}  // namespace kelpack
