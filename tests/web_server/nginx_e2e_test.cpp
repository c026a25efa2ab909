#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/web_server/nginx_rendering.h"
#include "platform/web_server/web_server.h"
#include "tests/support/local_port.h"
#include "tests/support/nginx_server.h"
#include "tests/support/sandbox.h"

// A real nginx, started by the test on 127.0.0.1, driven through the metabase.
namespace platform::web_server {
namespace {

using testsupport::NginxServer;

class RealNginx : public ::testing::Test {
protected:
    void SetUp() override {
        if (!NginxServer::program()) GTEST_SKIP() << "nginx is not installed";
        sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
        sandbox.writeFile(sandbox.root() + "/www/index.html", "the index page\n");
        sandbox.writeFile(sandbox.root() + "/files/a.txt", "text of a\n");
        nginx = std::make_unique<NginxServer>(sandbox);
        server = WebServer::open();
        ASSERT_TRUE(server);
    }

    void startSite(void (*more)(MetabaseStore::Change&) = nullptr) {
        server->commit([this, more](MetabaseStore::Change& change) {
            change.createObject(sitePath(1), ObjectClass::WebServer);
            change.setValue(sitePath(1), "ServerBindings", std::vector<std::string>{"127.0.0.1:" + std::to_string(port) + ":"});
            change.createObject(folderPath(1, ""), ObjectClass::WebVirtualDir);
            change.setValue(folderPath(1, ""), "Path", std::string("C:\\www"));
            change.createObject(folderPath(1, "docs"), ObjectClass::WebVirtualDir);
            change.setValue(folderPath(1, "docs"), "Path", std::string("C:\\files"));
            change.setValue(folderPath(1, "docs"), "EnableDirBrowsing", true);
            if (more) more(change);
            change.setState(1, SiteState::Started);
        });
    }

    bool answers(const std::string& path, const std::string& part, const std::string& host = "") const {
        const auto response = NginxServer::get(port, path, host);
        return response && response->status == 200 && response->body.find(part) != std::string::npos;
    }

    std::string siteFile() const {
        std::ifstream in(nginx->siteFolder() + "/" + siteFileName(1));
        return {std::istreambuf_iterator<char>(in), {}};
    }

    testsupport::Sandbox sandbox;
    std::unique_ptr<NginxServer> nginx;
    std::unique_ptr<WebServer> server;
    int port = testsupport::freePort();
};

TEST_F(RealNginx, StartedSiteServesFilesAndListingsUntilStoppedOrDeleted) {
    startSite();
    EXPECT_TRUE(NginxServer::waitFor([&] { return answers("/", "the index page"); })) << nginx->errorLog();
    EXPECT_TRUE(answers("/docs/", "a.txt")) << nginx->errorLog();
    EXPECT_TRUE(answers("/docs/a.txt", "text of a"));

    server->commit([](MetabaseStore::Change& change) { change.setState(1, SiteState::Stopped); });
    EXPECT_TRUE(NginxServer::waitFor([&] { return !NginxServer::get(port, "/"); })) << "the port still answers";

    server->commit([](MetabaseStore::Change& change) { change.setState(1, SiteState::Started); });
    EXPECT_TRUE(NginxServer::waitFor([&] { return answers("/", "the index page"); }));
    server->commit([](MetabaseStore::Change& change) { change.deleteSubtree(sitePath(1)); });
    EXPECT_FALSE(std::filesystem::exists(nginx->siteFolder() + "/" + siteFileName(1)));
    EXPECT_TRUE(NginxServer::waitFor([&] { return !NginxServer::get(port, "/"); }));
}

TEST_F(RealNginx, ABindingTheServerRefusesLeavesItServingAsBefore) {
    startSite();
    ASSERT_TRUE(NginxServer::waitFor([&] { return answers("/", "the index page"); })) << nginx->errorLog();
    const std::string before = siteFile();

    // A host header that would end the directive, and a port nginx rejects.
    for (const std::string& binding : {"127.0.0.1:" + std::to_string(port) + ":x;}server{", std::string(":99999:")}) {
        EXPECT_THROW(server->commit([&](MetabaseStore::Change& change) {
            change.setValue(sitePath(1), "ServerBindings", std::vector<std::string>{binding});
        }),
                     ChangeRefused)
            << binding;
        EXPECT_EQ(siteFile(), before) << binding;
        EXPECT_TRUE(nginx->configurationValid()) << binding;
        server->read([&](const MetabaseStore::View& view) {
            EXPECT_EQ(view.ownValue(sitePath(1), "ServerBindings"),
                      PropertyValue(std::vector<std::string>{"127.0.0.1:" + std::to_string(port) + ":"}));
        });
        EXPECT_TRUE(answers("/", "the index page")) << binding;
    }
}

// The limit is in place from the site's first start: no older worker serves the port without it.
TEST_F(RealNginx, MaxConnectionsRefusesARequestBeyondTheLimit) {
    std::filesystem::resize_file(sandbox.writeFile(sandbox.root() + "/www/big.bin", ""), 256 << 20);
    startSite([](MetabaseStore::Change& change) { change.setValue(sitePath(1), "MaxConnections", std::int32_t(1)); });
    ASSERT_TRUE(NginxServer::waitFor([&] { return answers("/", "the index page"); })) << nginx->errorLog();
    {
        NginxServer::HeldRequest download(port, "/big.bin");
        ASSERT_TRUE(download.receiving()) << nginx->errorLog();
        const auto second = NginxServer::get(port, "/");
        ASSERT_TRUE(second);
        EXPECT_EQ(second->status, 503);
    }
    EXPECT_TRUE(NginxServer::waitFor([&] { return answers("/", "the index page"); })) << "the held request ended";
}

// Without host header the site is the port's default server; nginx refuses a second one, so the
// start is refused instead of the site hiding behind another default server.
TEST_F(RealNginx, AnotherDefaultServerOnThePortRefusesTheStart) {
    sandbox.writeFile(nginx->siteFolder() + "/other.conf", "server {\n    listen 127.0.0.1:" + std::to_string(port) +
                                                              " default_server;\n    return 200 \"other\";\n}\n");
    ASSERT_TRUE(nginx->configurationValid()) << "the other server alone is valid";
    EXPECT_THROW(startSite(), ChangeRefused);
    EXPECT_FALSE(std::filesystem::exists(nginx->siteFolder() + "/" + siteFileName(1)));
    server->read([](const MetabaseStore::View& view) { EXPECT_FALSE(view.exists(sitePath(1))); });
    EXPECT_TRUE(nginx->configurationValid());
}

// nginx's configuration test passes an address in use, as the running server holds its own; the
// reload would fail, and so would every later one. The start is refused instead.
TEST_F(RealNginx, APortAnotherProgramHoldsRefusesTheStart) {
    {
        const testsupport::PortHolder otherProgram(port);
        try {
            startSite();
            ADD_FAILURE() << "the site was started";
        } catch (const ChangeRefused& refused) {
            EXPECT_NE(std::string(refused.what()).find("port " + std::to_string(port) + " on 127.0.0.1 is in use by another program"),
                      std::string::npos)
                << refused.what();
        }
        EXPECT_FALSE(std::filesystem::exists(nginx->siteFolder() + "/" + siteFileName(1)));
        server->read([](const MetabaseStore::View& view) { EXPECT_FALSE(view.exists(sitePath(1))); });
    }
    startSite();
    EXPECT_TRUE(NginxServer::waitFor([&] { return answers("/", "the index page"); })) << nginx->errorLog();
}

// nginx shares a port between its server blocks: an address the server itself holds is no clash.
TEST_F(RealNginx, APortTheServerItselfHoldsIsShared) {
    sandbox.writeFile(nginx->siteFolder() + "/other.conf", "server {\n    listen 127.0.0.1:" + std::to_string(port) +
                                                              ";\n    server_name other.example;\n    return 200 \"other\";\n}\n");
    nginx->reload();
    ASSERT_TRUE(NginxServer::waitFor([&] { return answers("/", "other"); })) << nginx->errorLog();
    startSite();
    EXPECT_TRUE(NginxServer::waitFor([&] { return answers("/", "the index page"); })) << nginx->errorLog();
    EXPECT_TRUE(answers("/", "other", "other.example"));
}

// nginx would give the requests of a binding two started sites share to the one whose file it reads
// first; the second start is refused and the first site keeps them.
TEST_F(RealNginx, ASecondSiteWithTheSameBindingIsNotStarted) {
    startSite();
    const std::string address = "127.0.0.1:" + std::to_string(port) + ":";
    struct Case {
        std::string first, second;
        bool refused;
    };
    const Case cases[] = {{address + "www.example.com", address + "WWW.Example.COM", true},
                          {address + "www.example.com", address + "other.example", false}};
    for (const Case& c : cases) {
        server->commit([&](MetabaseStore::Change& change) {
            change.setValue(sitePath(1), "ServerBindings", std::vector<std::string>{c.first});
            change.createObject(sitePath(10), ObjectClass::WebServer);
            change.setValue(sitePath(10), "ServerBindings", std::vector<std::string>{c.second});
            change.createObject(folderPath(10, ""), ObjectClass::WebVirtualDir);
            change.setValue(folderPath(10, ""), "Path", std::string("C:\\files"));
        });
        bool refused = false;
        try {
            server->commit([](MetabaseStore::Change& change) { change.setState(10, SiteState::Started); });
        } catch (const ChangeRefused& refusal) {
            refused = true;
            EXPECT_NE(std::string(refusal.what()).find("is already used by site 1"), std::string::npos) << refusal.what();
        }
        EXPECT_EQ(refused, c.refused) << c.second;
        const std::string firstHost = c.first.substr(address.size());
        EXPECT_TRUE(NginxServer::waitFor([&] { return answers("/", "the index page", firstHost); })) << c.second;
        if (!c.refused) {
            EXPECT_TRUE(NginxServer::waitFor([&] { return answers("/a.txt", "text of a", "other.example"); }));
        }
        server->commit([](MetabaseStore::Change& change) { change.deleteSubtree(sitePath(10)); });
    }
}

// A folder whose Path maps nowhere keeps its name: the root folder's sub-folder of that name does
// not show through.
TEST_F(RealNginx, AFolderThatMapsNowhereAnswersNotFound) {
    sandbox.writeFile(sandbox.root() + "/www/private/secret.txt", "secret\n");
    startSite([](MetabaseStore::Change& change) {
        change.createObject(folderPath(1, "private"), ObjectClass::WebVirtualDir);
        change.setValue(folderPath(1, "private"), "Path", std::string("\\\\fileserver\\share\\private"));
    });
    ASSERT_TRUE(NginxServer::waitFor([&] { return answers("/", "the index page"); })) << nginx->errorLog();
    for (const char* path : {"/private/secret.txt", "/private/", "/private"}) {
        const auto response = NginxServer::get(port, path);
        ASSERT_TRUE(response) << path;
        EXPECT_EQ(response->status, 404) << path;
    }
}

// Every directive the rendering can write, checked by nginx itself.
TEST_F(RealNginx, TheServerAcceptsEveryRenderedSetting) {
    SiteConfiguration site;
    site.number = 7;
    site.bindings = {"127.0.0.1:" + std::to_string(port) + ":www.example.com", ":" + std::to_string(port) + ":"};
    site.secureBindings = {":443:"};
    site.keepAlive = false;
    site.log = false;
    FolderConfiguration root;
    root.urlPath = "/";
    root.nativePath = sandbox.root() + "/www";
    root.browse = true;
    root.defaultDocs = {"index.html", "default.htm"};
    root.mime = {{".abc", "text/plain"}, {".*", "application/x-any"}, {".xyz", ""}};
    FolderConfiguration locked = root;
    locked.urlPath = "/locked/";
    locked.read = false;
    locked.log = false;
    locked.enableDefaultDoc = false;
    locked.anonymous = false;
    locked.basic = true;
    locked.passwordFile = sandbox.writeFile(sandbox.folder() + "/users", "user:{PLAIN}secret\n");
    site.folders = {root, locked};

    const std::string serverFolder = std::filesystem::path(nginx->configFile()).parent_path().string();
    for (const int maxConnections : {1, 65535, 65536, 1000000}) {
        site.maxConnections = maxConnections;
        const std::string text = renderSite(site, readMimeTypes(serverFolder + "/mime.types"));
        sandbox.writeFile(nginx->siteFolder() + "/" + siteFileName(7), text);
        EXPECT_TRUE(nginx->configurationValid()) << text;
    }
}

}  // namespace
}  // namespace platform::web_server
