#pragma once
#include <optional>
#include <set>
#include <string>

// Which TCP addresses of this machine are taken, and by which processes.
namespace platform {

struct TcpAddress {
    std::string ip;  // an IPv4 or IPv6 address; "0.0.0.0" or "::" for every address of its family
    int port = 0;
};

// Whether binding the address (with SO_REUSEADDR, as servers bind, and IPv6 only for an IPv6
// address) fails because another socket holds it. Other failures (an address the machine does not
// have, a port reserved to root) are not "in use". PlatformError for an ip that is no address.
bool tcpAddressInUse(const TcpAddress& address);

// The processes with a listening TCP socket of the address's family on its port whose address is
// the same or a wildcard, or any address when the given one is the wildcard. Processes whose open
// files this process may not read are not seen.
std::set<int> processesListeningOn(const TcpAddress& address);

// The native path of the program a process runs; nothing when it cannot be read.
std::optional<std::string> processProgram(int pid);

}  // namespace platform
