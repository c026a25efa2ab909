// The actions drive a real nginx: a site with a root folder and a browsable folder is created and
// started, served over HTTP, stopped and deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/actions/web/web_actions_fixture.h"
#include "tests/support/local_port.h"
#include "tests/support/nginx_server.h"

namespace webtest {
namespace {

using testsupport::NginxServer;

class NginxActions : public WebActionRunner {
protected:
    void SetUp() override {
        if (!NginxServer::program()) GTEST_SKIP() << "nginx is not installed";
        nginx_ = std::make_unique<NginxServer>(sandbox_);
    }

    std::optional<NginxServer::Response> fetch(const std::string& path) const { return NginxServer::get(port_, path); }
    bool serves(const std::string& path, const std::string& text) const {
        return NginxServer::waitFor([&] {
            const auto response = fetch(path);
            return response && response->status == 200 && response->body.find(text) != std::string::npos;
        });
    }
    bool refused() const {
        return NginxServer::waitFor([&] { return !fetch("/"); });
    }

    std::unique_ptr<NginxServer> nginx_;
    const int port_ = testsupport::freePort();
};

TEST_F(NginxActions, ACreatedSiteIsServedUntilStoppedAndDeleted) {
    sandbox_.writeFile(sandbox_.root() + "/www/index.html", "<p>front page</p>\n");
    sandbox_.writeFile(sandbox_.root() + "/files/notes.txt", "the notes\n");
    createSite({.description = "Served", .address = "127.0.0.1", .port = std::to_string(port_), .sslPort = ""});
    createFolder({.path = "C:\\www", .documents = "index.html"});
    createFolder({.folder = "docs", .path = "C:\\files", .browse = "TRUE"});
    EXPECT_FALSE(fetch("/")) << "a new site waits to be started";

    control(1, "0");
    EXPECT_TRUE(serves("/", "front page")) << nginx_->errorLog();
    EXPECT_TRUE(serves("/docs/", "notes.txt")) << "directory listing";
    EXPECT_TRUE(serves("/docs/notes.txt", "the notes"));

    control(1, "1");
    EXPECT_TRUE(refused()) << "a stopped site is not served";

    control(1, "0");
    EXPECT_TRUE(serves("/", "front page"));
    run("Delete IIS Site", {"1"});
    EXPECT_TRUE(refused());
    EXPECT_FALSE(std::filesystem::exists(nginx_->siteFolder() + "/corvanta-site-1.conf"));
    EXPECT_TRUE(nginx_->configurationValid());
}

}  // namespace
}  // namespace webtest
