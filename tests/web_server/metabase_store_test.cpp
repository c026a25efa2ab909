#include "platform/web_server/metabase_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/sandbox.h"

namespace web = platform::web_server;
using web::MetabaseStore;
using web::ObjectClass;
using web::PropertyValue;

namespace {

class MetabaseStoreTest : public ::testing::Test {
protected:
    MetabaseStoreTest() { sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1"); }

    // Commits one change made by `edit`.
    void write(const std::function<void(MetabaseStore::Change&)>& edit) {
        auto change = store_.change();
        edit(*change);
        change->commit();
    }

    std::optional<PropertyValue> stored(const std::string& path, const std::string& name) const {
        std::optional<PropertyValue> value;
        store_.read([&](const MetabaseStore::View& view) { value = view.ownValue(path, name); });
        return value;
    }

    testsupport::Sandbox sandbox_;
    MetabaseStore store_{MetabaseStore::defaultPath(), "www-data"};
};

TEST_F(MetabaseStoreTest, LivesBesideTheMachineRegistryStoreAndIsCreatedWithTheServiceObject) {
    EXPECT_EQ(MetabaseStore::defaultPath(), sandbox_.root() + "/var/lib/corvanta/metabase.db");

    // Reading a store that does not exist shows nothing and creates no file.
    store_.read([](const MetabaseStore::View& view) {
        EXPECT_FALSE(view.exists("w3svc"));
        EXPECT_TRUE(view.siteNumbers().empty());
    });
    EXPECT_FALSE(std::filesystem::exists(MetabaseStore::defaultPath()));

    write([](MetabaseStore::Change&) {});
    struct stat status {};
    ASSERT_EQ(::stat(MetabaseStore::defaultPath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    store_.read([](const MetabaseStore::View& view) {
        EXPECT_EQ(view.classOf("W3SVC"), ObjectClass::WebService);
        EXPECT_EQ(view.ownValue("w3svc", "anonymoususername"), PropertyValue(std::string("www-data")));
    });
}

TEST_F(MetabaseStoreTest, EveryValueTypeComesBackAsStored) {
    const std::vector<std::pair<std::string, PropertyValue>> values = {
        {"ServerComment", std::string("Shop, \"main\" = site")},
        {"Empty", std::string()},
        {"ConnectionTimeout", std::int32_t{-2147483647 - 1}},
        {"AllowKeepAlive", false},
        {"AccessRead", true},
        {"ServerBindings", std::vector<std::string>{":8080:", "127.0.0.1:81:a,b=c d", ""}},
        {"NoBindings", std::vector<std::string>{}},
        {"MimeMap", std::vector<web::MimeEntry>{{".abc", "text/plain"}, {".x=y", "a, b"}, {".xyz", ""}}},
    };
    write([&](MetabaseStore::Change& change) {
        change.createObject("w3svc/1", ObjectClass::WebServer);
        for (const auto& [name, value] : values) change.setValue("w3svc/1", name, value);
    });
    for (const auto& [name, value] : values) EXPECT_EQ(stored("w3svc/1", name), value) << name;

    // A new value replaces the old one, list items included.
    write([](MetabaseStore::Change& change) {
        change.setValue("W3SVC/1", "serverbindings", std::vector<std::string>{":9090:"});
    });
    EXPECT_EQ(stored("w3svc/1", "ServerBindings"), PropertyValue(std::vector<std::string>{":9090:"}));
    store_.read([&](const MetabaseStore::View& view) {
        EXPECT_EQ(view.ownNames("w3svc/1").size(), values.size());
    });
}

TEST_F(MetabaseStoreTest, AChangeNotCommittedLeavesNothing) {
    write([](MetabaseStore::Change& change) { change.createObject("w3svc/1", ObjectClass::WebServer); });
    {
        auto change = store_.change();
        change->createObject("w3svc/2", ObjectClass::WebServer);
        change->setValue("w3svc/1", "ServerComment", std::string("changed"));
        change->setExtension("ASP", web::ExtensionKind::WebServiceExtension, true);
        change->setState(1, web::SiteState::Started);
        // The change sees its own writes.
        EXPECT_EQ(change->siteNumbers(), (std::vector<int>{1, 2}));
    }
    store_.read([](const MetabaseStore::View& view) {
        EXPECT_EQ(view.siteNumbers(), std::vector<int>{1});
        EXPECT_FALSE(view.ownValue("w3svc/1", "ServerComment"));
        EXPECT_TRUE(view.serviceExtensions().empty());
        EXPECT_EQ(view.state(1), web::SiteState::Stopped);
    });
}

TEST_F(MetabaseStoreTest, SitesFoldersAndSubtreesFollowTheirPaths) {
    write([](MetabaseStore::Change& change) {
        for (int site : {10, 2, 1}) {
            change.createObject(web::sitePath(site), ObjectClass::WebServer);
            change.createObject(web::folderPath(site, ""), ObjectClass::WebVirtualDir);
        }
        change.createObject(web::folderPath(1, "docs/Old"), ObjectClass::WebVirtualDir);
        change.createObject(web::folderPath(1, "docs"), ObjectClass::WebVirtualDir);
        change.createObject(web::folderPath(10, "never/created"), ObjectClass::WebVirtualDir);
        change.setValue(web::folderPath(1, "docs"), "Path", std::string("C:\\files"));
        // Creating an object that exists keeps it and its values.
        change.createObject("W3SVC/1/ROOT/DOCS", ObjectClass::WebVirtualDir);
        change.setState(2, web::SiteState::Paused);
        change.setExtension("*.exe", web::ExtensionKind::ExtensionFile, false);
        change.setExtension("asp", web::ExtensionKind::WebServiceExtension, true);
    });
    store_.read([](const MetabaseStore::View& view) {
        EXPECT_EQ(view.siteNumbers(), (std::vector<int>{1, 2, 10}));
        EXPECT_EQ(view.folders(1), (std::vector<std::string>{"", "docs", "docs/Old"}));
        EXPECT_EQ(view.ownValue("w3svc/1/root/docs", "PATH"), PropertyValue(std::string("C:\\files")));
        EXPECT_EQ(view.state(1), web::SiteState::Stopped);
        EXPECT_EQ(view.state(2), web::SiteState::Paused);
        EXPECT_FALSE(view.state(3));
        EXPECT_EQ(view.serviceExtensions(),
                  (std::vector<std::pair<std::string, bool>>{{"*.exe", false}, {"asp", true}}));
    });

    // Deleting site 1 takes its folders and values, but not site 10, whose path shares its start.
    write([](MetabaseStore::Change& change) {
        change.deleteSubtree("w3svc/1");
        change.deleteSubtree("w3svc/2/root");
        // A path that was never created itself still takes what lies below it.
        change.deleteSubtree(web::folderPath(10, "never"));
        EXPECT_THROW(change.deleteSubtree("w3svc/1"), web::NotFound);
        EXPECT_THROW(change.setValue("w3svc/1", "ServerComment", std::string("x")), web::NotFound);
        EXPECT_THROW(change.setState(1, web::SiteState::Started), web::NotFound);
    });
    store_.read([](const MetabaseStore::View& view) {
        EXPECT_EQ(view.siteNumbers(), (std::vector<int>{2, 10}));
        EXPECT_TRUE(view.folders(1).empty());
        EXPECT_TRUE(view.folders(2).empty());
        EXPECT_EQ(view.folders(10), std::vector<std::string>{""});
        EXPECT_FALSE(view.ownValue("w3svc/1/Root/docs", "Path"));
    });
}

TEST_F(MetabaseStoreTest, AReadOnlyStoreRefusesChangesAndStillReads) {
    write([](MetabaseStore::Change& change) { change.createObject("w3svc/1", ObjectClass::WebServer); });
    sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "0");
    EXPECT_THROW(store_.change(), web::ChangeRefused);
    store_.read([](const MetabaseStore::View& view) { EXPECT_EQ(view.siteNumbers(), std::vector<int>{1}); });
}

TEST_F(MetabaseStoreTest, AStoreOfANewerVersionIsNotUsed) {
    write([](MetabaseStore::Change&) {});
    // Raise the version the way a later program would.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(MetabaseStore::defaultPath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    for (bool writing : {false, true}) {
        try {
            if (writing) store_.change();
            else store_.read([](const MetabaseStore::View&) {});
            ADD_FAILURE() << "a newer store was used, writing: " << writing;
        } catch (const web::MetabaseError& error) {
            EXPECT_NE(std::string(error.what()).find("newer version"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
