#include "platform/drives.h"

namespace platform {

bool isCdRomDrive(char) { return false; }

}  // namespace platform
