#pragma once
#include <string>

namespace platform::web_server {
class WebServer;
}

// The operations on the web server that the web server actions and the system information share.
namespace script {

// The smallest site number from 1 up that no site has.
int firstFreeSiteNumber(const platform::web_server::WebServer& server);
// The account a new site gives anonymous visitors: a site is created at the first free number, the
// name read and the site deleted again; "" on any failure.
std::string anonymousUserName();
std::string anonymousUserName(platform::web_server::WebServer& server);

}  // namespace script
