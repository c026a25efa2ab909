#include "script/web_server_operations.h"

namespace script {

int firstFreeSiteNumber() { return -1; }

std::string anonymousUserName() { return {}; }

}  // namespace script
