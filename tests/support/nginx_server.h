#pragma once
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace platform {
class ChildProcess;
}

namespace testsupport {

class Sandbox;

// Debian's nginx started by a test: its own main configuration, logs, pid file and temporary
// folders in a folder of the sandbox, "daemon off" so the master stays the test's child, site
// files read from conf.d beside the main file, nothing listening but the sites rendered there.
// The constructor points CORVANTA_WEB_SERVER and CORVANTA_WEB_SERVER_CONFIG at it for the
// sandbox's lifetime; the destructor stops it by its own configuration and reaps it.
//
// Run as root, the workers run as www-data when every folder above the sandbox lets others pass
// (the sandbox folder and its drive folder are then opened to passing, files the test writes are
// 0644), else as root; run as another user they run as that user.
class NginxServer {
public:
    // The nginx program (PATH, else /usr/sbin/nginx); nothing when it is not installed.
    static std::optional<std::string> program();

    // Starts the server; returns once it runs, throws with its error log when it does not start.
    explicit NginxServer(Sandbox& sandbox);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    const std::string& configFile() const { return configFile_; }
    const std::string& siteFolder() const { return siteFolder_; }
    std::string errorLog() const;
    // Whether the server accepts its whole configuration as it is on disk ("nginx -t").
    bool configurationValid() const;
    // Asks the server to read its configuration again ("nginx -s reload"); it does so a moment later.
    void reload() const;

    struct Response {
        int status = 0;
        std::string body;
    };
    // GET http://127.0.0.1:<port><path>, with the Host header when one is given; nothing when the
    // connection is refused.
    static std::optional<Response> get(int port, const std::string& path, const std::string& host = "");
    // GET http://127.0.0.1:<port><path> that stops reading once the first bytes of the body are
    // in, so the server keeps the request open until the object is destroyed.
    class HeldRequest {
    public:
        HeldRequest(int port, const std::string& path);
        ~HeldRequest();
        // Waits for the first bytes (at most five seconds); false when none came.
        bool receiving();

    private:
        std::promise<void> receiving_, release_;
        std::future<void> receivingFuture_ = receiving_.get_future();
        std::thread client_;
    };

    // Reloads finish after the reload command returns: waits up to five seconds for `condition`.
    static bool waitFor(const std::function<bool()>& condition);

private:
    std::string folder_, program_, configFile_, siteFolder_;
    std::unique_ptr<platform::ChildProcess> process_;
};

}  // namespace testsupport
