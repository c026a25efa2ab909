#include "tools/kelpack/resource_archive.h"

#include "tools/kelpack/tool_runner.h"

namespace kelpack {

void packResourceArchive(const std::filesystem::path& supportFolder, const std::filesystem::path& archivePath) {
    // Started inside the folder with "." so that the entries are named without the folder's name.
    runTool("7zz", {"a", "-t7z", "-bd", "-y", archivePath.string(), "."},
            "pack " + supportFolder.string() + " into " + archivePath.filename().string(), supportFolder.string());
}

}  // namespace kelpack
