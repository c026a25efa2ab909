#include "platform/web_server/web_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/support/fake_web_server.h"
#include "tests/support/sandbox.h"

namespace platform::web_server {
namespace {

class WebServerCommit : public ::testing::Test {
protected:
    WebServerCommit() {
        sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
        server = WebServer::open();
    }

    // A site with a binding on `port` and its root folder; started when asked.
    static void addSite(MetabaseStore::Change& change, int site, int port, bool started) {
        change.createObject(sitePath(site), ObjectClass::WebServer);
        change.setValue(sitePath(site), "ServerBindings", std::vector<std::string>{":" + std::to_string(port) + ":"});
        change.createObject(folderPath(site, ""), ObjectClass::WebVirtualDir);
        change.setValue(folderPath(site, ""), "Path", std::string("C:\\www"));
        if (started) change.setState(site, SiteState::Started);
    }

    std::string rootPath(int site) const {
        std::string path;
        server->read([&](const MetabaseStore::View& view) {
            path = std::get<std::string>(view.ownValue(folderPath(site, ""), "Path").value());
        });
        return path;
    }

    std::string validateCall() const { return "-t -q -c " + fake.configFile() + " -e stderr"; }
    std::string reloadCall() const { return "-s reload -c " + fake.configFile() + " -e stderr"; }

    testsupport::Sandbox sandbox;
    testsupport::FakeWebServer fake{sandbox};
    std::unique_ptr<WebServer> server;
};

TEST_F(WebServerCommit, AStoppedSiteRunsNoServer) {
    ASSERT_TRUE(server);
    server->commit([](MetabaseStore::Change& change) { addSite(change, 1, 8080, false); });
    EXPECT_TRUE(fake.calls().empty());
    EXPECT_FALSE(fake.siteFile(1));
}

TEST_F(WebServerCommit, StartingWritesTheFileValidatesThenReloads) {
    server->commit([](MetabaseStore::Change& change) { addSite(change, 1, 8080, true); });
    ASSERT_TRUE(fake.siteFile(1));
    EXPECT_NE(fake.siteFile(1)->find("listen \"8080\" default_server;"), std::string::npos);
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{validateCall(), reloadCall()}));

    // A change that alters no file runs nothing.
    server->commit([](MetabaseStore::Change& change) { change.setValue(sitePath(1), "ServerComment", std::string("Shop")); });
    EXPECT_EQ(fake.calls().size(), 2u);

    // Stopping removes the file; other files of the folder are not the adapter's.
    sandbox.writeFile(fake.siteFolder() + "/other.conf", "# someone else's\n");
    server->commit([](MetabaseStore::Change& change) { change.setState(1, SiteState::Stopped); });
    EXPECT_FALSE(fake.siteFile(1));
    EXPECT_TRUE(std::filesystem::exists(fake.siteFolder() + "/other.conf"));
    EXPECT_EQ(fake.calls().size(), 4u);
}

TEST_F(WebServerCommit, ARejectedChangeRestoresFilesAndMetabase) {
    server->commit([](MetabaseStore::Change& change) { addSite(change, 1, 8080, true); });
    const std::string before = fake.siteFile(1).value();

    EXPECT_THROW(server->commit([](MetabaseStore::Change& change) {
        change.setValue(folderPath(1, ""), "Path", std::string("C:\\REJECT"));
        addSite(change, 2, 8081, true);
    }),
                 ChangeRefused);
    EXPECT_EQ(fake.siteFile(1), before) << "the replaced file comes back byte for byte";
    EXPECT_FALSE(fake.siteFile(2)) << "a new file goes again";
    EXPECT_EQ(rootPath(1), "C:\\www");
    server->read([](const MetabaseStore::View& view) { EXPECT_FALSE(view.exists(sitePath(2))); });
    EXPECT_EQ(fake.calls().back(), validateCall()) << "no reload after a rejection";
}

TEST_F(WebServerCommit, AFailingEditLeavesEverythingAsItWas) {
    EXPECT_THROW(server->commit([](MetabaseStore::Change& change) {
        addSite(change, 1, 8080, true);
        throw MetabaseError("part-way");
    }),
                 MetabaseError);
    EXPECT_FALSE(fake.siteFile(1));
    EXPECT_TRUE(fake.calls().empty());
    server->read([](const MetabaseStore::View& view) { EXPECT_FALSE(view.exists(sitePath(1))); });
}

TEST_F(WebServerCommit, AFailedReloadStillCommits) {
    fake.failReloads(true);
    EXPECT_NO_THROW(server->commit([](MetabaseStore::Change& change) { addSite(change, 1, 8080, true); }));
    EXPECT_TRUE(fake.siteFile(1));
    server->read([](const MetabaseStore::View& view) { EXPECT_EQ(view.state(1), SiteState::Started); });
}

TEST_F(WebServerCommit, AnUnsafeValueInTheStoreIsNotRendered) {
    server->commit([](MetabaseStore::Change& change) { addSite(change, 1, 8080, true); });
    const std::string before = fake.siteFile(1).value();
    const std::vector<std::pair<std::string, void (*)(MetabaseStore::Change&)>> cases = {
        {"host header",
         [](MetabaseStore::Change& change) {
             change.setValue(sitePath(1), "ServerBindings", std::vector<std::string>{":8080:x;}server{"});
         }},
        {"folder name",
         [](MetabaseStore::Change& change) {
             change.createObject(folderPath(1, "a$b"), ObjectClass::WebVirtualDir);
             change.setValue(folderPath(1, "a$b"), "Path", std::string("C:\\www"));
         }},
    };
    for (const auto& [name, edit] : cases) {
        EXPECT_THROW(server->commit(edit), ChangeRefused) << name;
        EXPECT_EQ(fake.siteFile(1), before) << name;
    }
}

TEST_F(WebServerCommit, ANativePathTheServerWouldReadAsSyntaxIsNotRendered) {
    // A safe Windows path under a drive folder whose native name holds '$'.
    sandbox.setEnv("CORVANTA_ROOT", sandbox.folder() + "/drive$x");
    server = WebServer::open();
    ASSERT_TRUE(server);
    try {
        server->commit([](MetabaseStore::Change& change) { addSite(change, 1, 8080, true); });
        ADD_FAILURE() << "the site was rendered";
    } catch (const ChangeRefused& refused) {
        EXPECT_NE(std::string(refused.what()).find("drive$x/www\": it contains '$'"), std::string::npos) << refused.what();
    }
    EXPECT_FALSE(fake.siteFile(1));
}

// Two started sites may not share a binding, host headers compared without letter case; every
// site without host header is the default server of its address.
TEST_F(WebServerCommit, StartedSitesDoNotShareABinding) {
    struct Case {
        std::string first, second;
        bool refused;
    };
    const Case cases[] = {{":8080:", "*:8080:", true},
                          {"127.0.0.1:8080:Shop.example", "127.0.0.1:8080:shop.EXAMPLE", true},
                          {":8080:", ":8080:shop.example", false},
                          {":8080:", "127.0.0.1:8080:", false}};
    for (const Case& c : cases) {
        server->commit([&](MetabaseStore::Change& change) {
            addSite(change, 1, 8080, true);
            change.setValue(sitePath(1), "ServerBindings", std::vector<std::string>{c.first});
            addSite(change, 2, 8080, false);
            change.setValue(sitePath(2), "ServerBindings", std::vector<std::string>{c.second});
        });
        const auto start = [](MetabaseStore::Change& change) { change.setState(2, SiteState::Started); };
        if (c.refused) {
            EXPECT_THROW(server->commit(start), ChangeRefused) << c.second;
            EXPECT_FALSE(fake.siteFile(2)) << c.second;
        } else {
            EXPECT_NO_THROW(server->commit(start)) << c.second;
            EXPECT_NE(fake.siteFile(1).value().find("listen \"8080\" default_server;"), std::string::npos) << c.second;
        }
        server->commit([](MetabaseStore::Change& change) {
            change.deleteSubtree(sitePath(1));
            change.deleteSubtree(sitePath(2));
        });
    }
}

// Site numbers start at 1; a file an older version wrote for another number is still the adapter's.
TEST_F(WebServerCommit, NoFileForASiteBelowOneAndStaleOnesAreRemoved) {
    sandbox.writeFile(fake.siteFolder() + "/corvanta-site--3.conf", "# stale\n");
    sandbox.writeFile(fake.siteFolder() + "/corvanta-site-0.conf", "# stale\n");
    sandbox.writeFile(fake.siteFolder() + "/corvanta-site-03.conf", "# someone else's\n");
    server->commit([](MetabaseStore::Change& change) {
        addSite(change, -3, 8083, true);
        addSite(change, 0, 8084, true);
        addSite(change, 1, 8080, true);
    });
    EXPECT_TRUE(fake.siteFile(1));
    EXPECT_FALSE(fake.siteFile(-3));
    EXPECT_FALSE(fake.siteFile(0));
    EXPECT_TRUE(std::filesystem::exists(fake.siteFolder() + "/corvanta-site-03.conf"));
}

TEST_F(WebServerCommit, TwoWritersNeverInterleave) {
    // Each writer of its own, as two processes would be; every commit starts one more site.
    auto other = WebServer::open();
    auto write = [](WebServer& writer, int firstSite) {
        for (int site = firstSite; site < firstSite + 5; ++site)
            writer.commit([site](MetabaseStore::Change& change) { addSite(change, site, 8000 + site, true); });
    };
    std::thread first(write, std::ref(*server), 1);
    std::thread second(write, std::ref(*other), 11);
    first.join();
    second.join();

    const auto calls = fake.calls();
    ASSERT_EQ(calls.size(), 20u);
    for (std::size_t i = 0; i < calls.size(); i += 2) {
        EXPECT_EQ(calls[i], validateCall()) << i;
        EXPECT_EQ(calls[i + 1], reloadCall()) << i;
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fake.siteFolder())) files += entry.is_regular_file();
    EXPECT_EQ(files, 10);
}

}  // namespace
}  // namespace platform::web_server
