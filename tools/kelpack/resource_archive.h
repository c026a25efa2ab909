#pragma once
#include <filesystem>

namespace kelpack {

// Packs everything below `supportFolder` (support files and plug-ins, kept in their folders)
// into the 7z archive `archivePath` with 7-Zip's defaults (LZMA2). When the project has no
// support folder, `supportFolder` may name an empty folder: the archive is then a valid empty
// one. Raises PackError when 7-Zip fails.
void packResourceArchive(const std::filesystem::path& supportFolder, const std::filesystem::path& archivePath);

}  // namespace kelpack
