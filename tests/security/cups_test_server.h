#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ChildProcess;
}
namespace testsupport {
class Sandbox;
}

namespace securitytest {

// Debian's cupsd started by a test as root: in the foreground, with its configuration, state,
// cache, spool, printcap and logs in a folder of the sandbox, listening on 127.0.0.1 only, and a
// policy that lets clients from 127.0.0.1 administer it without a password. The constructor points
// CUPS_SERVER (and libcups) at it for the sandbox's lifetime; the destructor stops it.
class CupsTestServer {
public:
    // The cupsd program; nothing when it is not installed.
    static std::optional<std::string> program();

    // Starts the server; returns once it takes connections, throws with its error log otherwise.
    explicit CupsTestServer(testsupport::Sandbox& sandbox);
    ~CupsTestServer();
    CupsTestServer(const CupsTestServer&) = delete;
    CupsTestServer& operator=(const CupsTestServer&) = delete;

    // "127.0.0.1:<port>"
    const std::string& address() const { return address_; }
    std::string errorLog() const;

    // lpadmin -h <address> with the arguments; throws with its output when it fails.
    void lpadmin(const std::vector<std::string>& arguments) const;
    // A queue printing into /dev/null, accepting jobs.
    void addFilePrinter(const std::string& name) const;
    // The queue's requesting-user-name-allowed values, asked for over IPP.
    std::vector<std::string> allowedUsers(const std::string& printer) const;
    // Whether CUPS takes a job for the printer from the user.
    bool acceptsJobFrom(const std::string& printer, const std::string& user) const;

private:
    std::string folder_, address_;
    std::unique_ptr<platform::ChildProcess> process_;
};

}  // namespace securitytest
