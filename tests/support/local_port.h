#pragma once

// Ports on 127.0.0.1 for the servers tests start.
namespace testsupport {

// A port that was free a moment ago (bound to 0, then closed).
int freePort();
// Whether something takes connections on the port.
bool accepts(int port);

// A socket of the test listening on 127.0.0.1:<port>, as another program holding the port would.
class PortHolder {
public:
    explicit PortHolder(int port);
    ~PortHolder();
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

private:
    int fd_;
};

}  // namespace testsupport
