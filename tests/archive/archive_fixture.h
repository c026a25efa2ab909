#pragma once
#include <map>
#include <string>
#include <vector>

// Archives for the archive library's tests, made in the test's sandbox by the 7-Zip program or,
// for entry names it refuses to store, by libarchive's writer.
namespace archivetest {

// A small tree of sample files: text, incompressible bytes with a size that is no multiple of 4,
// an empty file, an empty folder, nested folders, names with spaces and non-ASCII letters, and a
// file with a fixed old time stamp (sampleTimeFile, sampleTime).
void writeSampleTree(const std::string& folder);
constexpr const char* sampleTimeFile = "dated.txt";
constexpr long long sampleTime = 981173106;  // 2001-02-03 04:05:06 UTC

// Runs 7zz in `sourceFolder` to add everything there to `archive` with the given switches;
// throws with the program's output when it fails.
void make7z(const std::string& archive, const std::string& sourceFolder, const std::vector<std::string>& switches);
// The methods 7zz reports for the archive's entries ("LZMA2:19 BCJ", ...), one per folder of data.
std::vector<std::string> methodsOf(const std::string& archive, const std::string& password = {});

// A 7z archive of regular files holding "evil\n" under exactly these names.
void writeArchiveWithNames(const std::string& archive, const std::vector<std::string>& names);

// Every entry below a folder by its "/" separated name ("name/" for folders) mapped to the
// file's contents ("" for folders, "-> target" for links).
std::map<std::string, std::string> treeContents(const std::string& folder);

// The Windows path of a native path (inside the sandbox: "C:\...").
std::string windowsPath(const std::string& nativePath);

}  // namespace archivetest
