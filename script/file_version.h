#pragma once
#include <cstdint>
#include <string>

namespace script {

// The fixed file version of a file's version resource: major and minor from the high and low
// halves of the most significant part, release and build from the least significant part.
struct FileVersion {
    std::uint16_t major = 0, minor = 0, release = 0, build = 0;
    std::string text() const;  // "major.minor.release.build" in decimal
};

// Read from the version resource of a PE file; 0.0.0.0 for a file without one, for any other kind
// of file (our ELF files carry none) and for a file that cannot be read.
FileVersion fileVersion(const std::string& windowsPath);

// Compares major, minor, release, build in order; negative, 0 or positive.
int compareVersions(const FileVersion& left, const FileVersion& right);

}  // namespace script
