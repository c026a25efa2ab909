#include "tests/support/nginx_server.h"

#include <httplib.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/child_process.h"
#include "tests/support/sandbox.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto patience = 5s;

bool othersMayPassAllAbove(const fs::path& folder) {
    for (fs::path above = folder.parent_path(); !above.empty(); above = above.parent_path()) {
        struct stat facts {};
        if (::stat(above.c_str(), &facts) != 0 || (facts.st_mode & S_IXOTH) == 0) return false;
        if (above == above.root_path()) break;
    }
    return true;
}

// The "user" line of the main configuration, opening the sandbox to a www-data worker if it can.
std::string workerLine(const Sandbox& sandbox) {
    if (::geteuid() != 0) return {};
    if (::getpwnam("www-data") != nullptr && othersMayPassAllAbove(sandbox.folder())) {
        ::chmod(sandbox.folder().c_str(), 0711);
        ::chmod(sandbox.root().c_str(), 0711);
        return "user www-data;\n";
    }
    return "user root;\n";
}

std::string textOf(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

std::optional<std::string> NginxServer::program() {
    if (auto onPath = platform::findProgramOnPath("nginx")) return onPath;
    if (::access("/usr/sbin/nginx", X_OK) == 0) return std::string("/usr/sbin/nginx");
    return std::nullopt;
}

NginxServer::NginxServer(Sandbox& sandbox)
    : folder_(sandbox.folder() + "/nginx"),
      program_(program().value_or("nginx")),
      configFile_(folder_ + "/nginx.conf"),
      siteFolder_(folder_ + "/conf.d") {
    fs::create_directories(siteFolder_);
    fs::create_directories(folder_ + "/tmp");
    if (fs::exists("/etc/nginx/mime.types"))
        fs::copy_file("/etc/nginx/mime.types", folder_ + "/mime.types");
    else
        std::ofstream(folder_ + "/mime.types") << "types {\n    text/html html htm;\n    text/plain txt;\n}\n";
    std::ofstream config(configFile_);
    config << "daemon off;\n" << workerLine(sandbox) << "worker_processes 1;\n"
           << "pid " << folder_ << "/nginx.pid;\nerror_log " << folder_ << "/error.log;\n"
           << "events {\n    worker_connections 64;\n}\n"
           << "http {\n    include " << folder_ << "/mime.types;\n    default_type application/octet-stream;\n"
           << "    access_log " << folder_ << "/access.log;\n";
    for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        config << "    " << kind << "_temp_path " << folder_ << "/tmp/" << kind << ";\n";
    config << "    include " << siteFolder_ << "/*.conf;\n}\n";
    config.close();

    process_ = std::make_unique<platform::ChildProcess>(
        program_, std::vector<std::string>{"-p", folder_ + "/", "-c", configFile_, "-e", folder_ + "/error.log"});
    const bool started = waitFor([&] { return fs::exists(folder_ + "/nginx.pid"); });
    if (!started) throw std::runtime_error("nginx did not start:\n" + errorLog());
    sandbox.setEnv("CORVANTA_WEB_SERVER", program_);
    sandbox.setEnv("CORVANTA_WEB_SERVER_CONFIG", configFile_);
}

NginxServer::~NginxServer() {
    try {
        platform::ChildProcess stop(program_, {"-c", configFile_, "-e", "stderr", "-s", "stop"});
        stop.wait();
    } catch (const std::exception&) {
    }
    // The output streams close once the master and its workers are gone.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    platform::OutputLine line;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (process_->readLine(line, left) == platform::ChildProcess::ReadResult::ended) {
            process_->wait();
            return;
        }
    }
    process_->kill();
}

std::string NginxServer::errorLog() const { return textOf(folder_ + "/error.log"); }

bool NginxServer::configurationValid() const {
    platform::ChildProcess test(program_, {"-t", "-q", "-c", configFile_, "-e", "stderr"});
    return test.wait().exitCode == 0;
}

void NginxServer::reload() const {
    platform::ChildProcess reload(program_, {"-s", "reload", "-c", configFile_, "-e", "stderr"});
    reload.wait();
}

std::optional<NginxServer::Response> NginxServer::get(int port, const std::string& path, const std::string& host) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    httplib::Headers headers;
    if (!host.empty()) headers.emplace("Host", host);
    const auto result = client.Get(path, headers);
    if (!result) return std::nullopt;
    return Response{result->status, result->body};
}

NginxServer::HeldRequest::HeldRequest(int port, const std::string& path) {
    client_ = std::thread([this, port, path, released = release_.get_future()] {
        httplib::Client client("127.0.0.1", port);
        bool first = true;
        client.Get(path, [&](const char*, std::size_t) {
            if (first) {
                first = false;
                receiving_.set_value();
                released.wait();
            }
            return false;  // stop reading: the client closes the connection
        });
    });
}

NginxServer::HeldRequest::~HeldRequest() {
    release_.set_value();
    client_.join();
}

bool NginxServer::HeldRequest::receiving() {
    return receivingFuture_.wait_for(patience) == std::future_status::ready;
}

bool NginxServer::waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

}  // namespace testsupport
