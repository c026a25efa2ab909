#pragma once
#include <vector>

namespace platform {

// Whether the root of a drive letter ("D:\") is a CD-ROM drive. Only C: and Z: exist, both on the
// Linux file system, so no letter is one.
bool isCdRomDrive(char driveLetter);

// The drive letters of the Windows view, upper case: C always, Z as well when a sandbox makes
// it a different place (the real root) from C.
std::vector<char> driveLetters();

}  // namespace platform
