#include "platform/drives.h"

#include "platform/windows_path.h"

namespace platform {

bool isCdRomDrive(char) { return false; }

std::vector<char> driveLetters() {
    if (sandboxRoot()) return {'C', 'Z'};
    return {'C'};
}

}  // namespace platform
