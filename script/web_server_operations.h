#pragma once
#include <string>

// The operations on the web server that the web server actions and the system information share.
namespace script {

// The smallest site number from 1 up that no site has; -1 when the web server is not reachable.
int firstFreeSiteNumber();
// The account a new site gives anonymous visitors: a site is created at the first free number, the
// name read and the site deleted again; "" on any failure.
std::string anonymousUserName();

}  // namespace script
