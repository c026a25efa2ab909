#pragma once

namespace platform {

// Whether the root of a drive letter ("D:\") is a CD-ROM drive. Only C: and Z: exist, both on the
// Linux file system, so no letter is one.
bool isCdRomDrive(char driveLetter);

}  // namespace platform
