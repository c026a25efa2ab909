#include "tests/security/cups_test_server.h"

#include <cups/cups.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/child_process.h"
#include "tests/support/local_port.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_files.h"

namespace securitytest {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::optional<std::string> CupsTestServer::program() {
    if (auto onPath = platform::findProgramOnPath("cupsd")) return onPath;
    if (::access("/usr/sbin/cupsd", X_OK) == 0) return std::string("/usr/sbin/cupsd");
    return std::nullopt;
}

CupsTestServer::CupsTestServer(testsupport::Sandbox& sandbox) : folder_(sandbox.folder() + "/cups") {
    for (const char* sub : {"state", "cache", "spool/tmp", "log", "ssl"}) fs::create_directories(folder_ + "/" + sub);
    const int port = testsupport::freePort();
    address_ = "127.0.0.1:" + std::to_string(port);
    std::ofstream(folder_ + "/cups-files.conf")
        << "ServerRoot " << folder_ << "\nStateDir " << folder_ << "/state\nCacheDir " << folder_
        << "/cache\nRequestRoot " << folder_ << "/spool\nTempDir " << folder_ << "/spool/tmp\nErrorLog " << folder_
        << "/log/error_log\nAccessLog " << folder_ << "/log/access_log\nPageLog " << folder_
        << "/log/page_log\nPrintcap " << folder_ << "/printcap\nServerKeychain " << folder_
        << "/ssl\nFileDevice Yes\nSandboxing Relaxed\nSystemGroup root\n";
    std::ofstream(folder_ + "/cupsd.conf") << "Listen " << address_
                                           << "\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                              "<Location />\n  Order deny,allow\n  Deny all\n  Allow 127.0.0.1\n</Location>\n"
                                              "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Deny all\n"
                                              "    Allow 127.0.0.1\n  </Limit>\n</Policy>\n";
    process_ = std::make_unique<platform::ChildProcess>(
        program().value_or("cupsd"),
        std::vector<std::string>{"-f", "-c", folder_ + "/cupsd.conf", "-s", folder_ + "/cups-files.conf"});
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!testsupport::accepts(port)) {
        if (std::chrono::steady_clock::now() >= deadline) throw std::runtime_error("cupsd did not start:\n" + errorLog());
        std::this_thread::sleep_for(20ms);
    }
    sandbox.setEnv("CUPS_SERVER", address_);
    cupsSetServer(nullptr);  // libcups reads CUPS_SERVER again
}

CupsTestServer::~CupsTestServer() {
    process_->kill();
    cupsSetServer(nullptr);
}

std::string CupsTestServer::errorLog() const { return testsupport::readNativeFile(folder_ + "/log/error_log"); }

void CupsTestServer::lpadmin(const std::vector<std::string>& arguments) const {
    std::vector<std::string> all{"-h", address_};
    all.insert(all.end(), arguments.begin(), arguments.end());
    testsupport::runProgramOrThrow("lpadmin", all, folder_);
}

void CupsTestServer::addFilePrinter(const std::string& name) const {
    lpadmin({"-p", name, "-v", "file:/dev/null", "-E"});
}

std::vector<std::string> CupsTestServer::allowedUsers(const std::string& printer) const {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s", printer.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::vector<std::string> names;
    if (ipp_attribute_t* allowed = ippFindAttribute(response, "requesting-user-name-allowed", IPP_TAG_ZERO))
        for (int i = 0; i < ippGetCount(allowed); ++i) names.emplace_back(ippGetString(allowed, i, nullptr));
    ippDelete(response);
    return names;
}

bool CupsTestServer::acceptsJobFrom(const std::string& printer, const std::string& user) const {
    cupsSetUser(user.c_str());
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), "access test", 0, nullptr);
    cupsSetUser(nullptr);
    if (job != 0) cupsCancelJob(printer.c_str(), job);
    return job != 0;
}

}  // namespace securitytest
