#pragma once

// Ports on 127.0.0.1 for the servers tests start.
namespace testsupport {

// A port that was free a moment ago (bound to 0, then closed).
int freePort();
// Whether something takes connections on the port.
bool accepts(int port);

}  // namespace testsupport
