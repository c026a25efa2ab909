#include "platform/tcp_listeners.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/file_descriptor.h"
#include "platform/platform_error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// An address in network byte order: 4 bytes for IPv4, 16 for IPv6.
struct RawAddress {
    int family = AF_INET;
    std::array<unsigned char, 16> bytes{};

    std::size_t size() const { return family == AF_INET ? 4 : 16; }
    bool isWildcard() const {
        for (std::size_t i = 0; i < size(); ++i)
            if (bytes[i] != 0) return false;
        return true;
    }
    bool overlaps(const RawAddress& other) const {
        return family == other.family &&
               (isWildcard() || other.isWildcard() || std::memcmp(bytes.data(), other.bytes.data(), size()) == 0);
    }
};

RawAddress parseAddress(const std::string& ip) {
    RawAddress address;
    address.family = ip.find(':') == std::string::npos ? AF_INET : AF_INET6;
    if (inet_pton(address.family, ip.c_str(), address.bytes.data()) != 1)
        throw PlatformError("\"" + ip + "\" is not an IP address");
    return address;
}

// /proc/net/tcp prints an address as the 32-bit words of its memory in hexadecimal.
std::optional<RawAddress> procAddress(std::string_view hex, int family) {
    RawAddress address;
    address.family = family;
    if (hex.size() != address.size() * 2) return std::nullopt;
    for (std::size_t word = 0; word < address.size() / 4; ++word) {
        std::uint32_t value = 0;
        const char* first = hex.data() + word * 8;
        if (std::from_chars(first, first + 8, value, 16).ptr != first + 8) return std::nullopt;
        std::memcpy(address.bytes.data() + word * 4, &value, 4);
    }
    return address;
}

// The socket inodes of the listening sockets that overlap the address.
std::set<std::string> listeningInodes(const RawAddress& wanted, int port) {
    constexpr std::string_view listenState = "0A";
    std::ifstream table(wanted.family == AF_INET ? "/proc/net/tcp" : "/proc/net/tcp6");
    std::set<std::string> inodes;
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode))
            continue;
        const auto colon = local.find(':');
        if (state != listenState || colon == std::string::npos) continue;
        int localPort = 0;
        std::from_chars(local.data() + colon + 1, local.data() + local.size(), localPort, 16);
        const auto address = procAddress(std::string_view(local).substr(0, colon), wanted.family);
        if (localPort == port && address && address->overlaps(wanted)) inodes.insert(inode);
    }
    return inodes;
}

}  // namespace

bool tcpAddressInUse(const TcpAddress& address) {
    const RawAddress raw = parseAddress(address.ip);
    FileDescriptor socket(::socket(raw.family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) throw PlatformError(std::string("Cannot open a TCP socket: ") + std::strerror(errno));
    const int on = 1;
    ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    int bound = 0;
    if (raw.family == AF_INET) {
        sockaddr_in socketAddress{};
        socketAddress.sin_family = AF_INET;
        socketAddress.sin_port = htons(static_cast<std::uint16_t>(address.port));
        std::memcpy(&socketAddress.sin_addr, raw.bytes.data(), 4);
        bound = ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress);
    } else {
        ::setsockopt(socket.get(), IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        sockaddr_in6 socketAddress{};
        socketAddress.sin6_family = AF_INET6;
        socketAddress.sin6_port = htons(static_cast<std::uint16_t>(address.port));
        std::memcpy(&socketAddress.sin6_addr, raw.bytes.data(), 16);
        bound = ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress);
    }
    return bound != 0 && errno == EADDRINUSE;
}

std::set<int> processesListeningOn(const TcpAddress& address) {
    const std::set<std::string> inodes = listeningInodes(parseAddress(address.ip), address.port);
    std::set<int> processes;
    if (inodes.empty()) return processes;
    // Processes come and go while they are read: one that is gone, or not readable, is skipped.
    std::error_code error;
    for (fs::directory_iterator process("/proc", error), end; !error && process != end; process.increment(error)) {
        int pid = 0;
        const std::string name = process->path().filename().string();
        if (std::from_chars(name.data(), name.data() + name.size(), pid).ptr != name.data() + name.size()) continue;
        std::error_code unreadable;
        for (fs::directory_iterator descriptor(process->path() / "fd", unreadable); !unreadable && descriptor != end;
             descriptor.increment(unreadable)) {
            std::error_code closed;
            const std::string target = fs::read_symlink(descriptor->path(), closed).string();
            if (target.starts_with("socket:[") && inodes.count(target.substr(8, target.size() - 9))) {
                processes.insert(pid);
                break;
            }
        }
    }
    return processes;
}

std::optional<std::string> processProgram(int pid) {
    std::error_code error;
    auto program = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (error) return std::nullopt;
    return program.string();
}

}  // namespace platform
