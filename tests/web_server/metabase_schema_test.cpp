#include "platform/web_server/metabase_schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/sandbox.h"

namespace web = platform::web_server;
using web::ObjectClass;
using web::PropertyValue;

namespace {

class EffectiveValueTest : public ::testing::Test {
protected:
    EffectiveValueTest() {
        sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
        auto change = store_.change();
        change->createObject("w3svc/1", ObjectClass::WebServer);
        change->createObject("w3svc/1/Root", ObjectClass::WebVirtualDir);
        change->createObject("w3svc/1/Root/a", ObjectClass::WebVirtualDir);
        change->createObject("w3svc/1/Root/a/b", ObjectClass::WebVirtualDir);
        change->setState(1, web::SiteState::Started);
        change->setValue("w3svc", "ConnectionTimeout", std::int32_t{300});
        change->setValue("w3svc", "DontLog", true);
        change->setValue("w3svc/1", "DontLog", false);
        change->setValue("w3svc/1", "ServerComment", std::string("Shop"));
        change->setValue("w3svc/1/Root", "EnableDirBrowsing", true);
        change->setValue("w3svc/1/Root/a", "EnableDirBrowsing", false);
        change->setValue("w3svc/1/Root/a/b", "Path", std::string("C:\\b"));
        change->commit();
    }

    PropertyValue effective(const std::string& path, const std::string& name) const {
        PropertyValue value;
        store_.read([&](const web::MetabaseStore::View& view) { value = web::effectiveValue(view, path, name); });
        return value;
    }

    testsupport::Sandbox sandbox_;
    web::MetabaseStore store_{web::MetabaseStore::defaultPath(), "www-data"};
};

TEST_F(EffectiveValueTest, OwnValueThenNearestAncestorThenDefault) {
    struct Case {
        const char* path;
        const char* name;
        PropertyValue expected;
    };
    const std::vector<Case> cases = {
        {"w3svc/1/Root/a/b", "Path", std::string("C:\\b")},                  // own
        {"w3svc/1/Root/a/b", "EnableDirBrowsing", false},                    // parent folder, before Root
        {"w3svc/1/Root", "EnableDirBrowsing", true},                         // own
        {"w3svc/1/Root/a/b", "DontLog", false},                              // site, before the service
        {"w3svc/1", "ConnectionTimeout", std::int32_t{300}},                 // service
        {"w3svc/1/Root/a", "AnonymousUserName", std::string("www-data")},    // service, written at creation
        {"w3svc/1", "MaxConnections", std::int32_t{-1}},                     // default
        {"w3svc/1/Root", "DefaultDoc", std::string("Default.htm,Default.asp,index.htm,index.html")},
        {"w3svc/1", "allowkeepalive", true},                                 // name in any letter case
        {"w3svc/1/Root", "Path", std::string()},                             // default of a folder
        {"W3SVC/1", "Class", std::string("IIsWebServer")},
        {"w3svc", "Class", std::string("IIsWebService")},
        {"w3svc/1/Root/a/b", "Class", std::string("IIsWebVirtualDir")},
        {"w3svc/1", "Name", std::string("1")},
        {"w3svc/1/Root", "Name", std::string("Root")},
        {"w3svc/1/Root/a/b", "Name", std::string("b")},
        {"w3svc", "Name", std::string("w3svc")},
        {"w3svc/1", "Status", std::int32_t{2}},
    };
    for (const Case& c : cases) EXPECT_EQ(effective(c.path, c.name), c.expected) << c.path << " " << c.name;
}

TEST_F(EffectiveValueTest, UnknownNamesObjectsAndPropertiesOfAnotherClassAreNotFound) {
    struct Case {
        const char* path;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{{"w3svc/1", "NoSuchProperty"},
                                           {"w3svc/2", "ServerComment"},         // no such site
                                           {"w3svc/1/Root", "ServerBindings"},   // a site's property
                                           {"w3svc/1/Root/a", "Status"},
                                           {"w3svc/1", "Path"},                  // a folder's property
                                           {"w3svc/1/Root", "AppIsolated"},      // no application yet
                                           {"w3svc/1/Root", "AppRoot"}})
        EXPECT_THROW(effective(c.path, c.name), web::NotFound) << c.path << " " << c.name;
}

TEST(PropertySchemaTest, NamesAreFoundInAnyLetterCaseAndReportedAsTheServerSpellsThem) {
    const web::PropertySpec* spec = web::findProperty("serverbindings");
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->name, "ServerBindings");
    EXPECT_EQ(spec->type, web::PropertyType::StringList);
    EXPECT_TRUE(spec->reachesServerFile);
    EXPECT_FALSE(web::findProperty("Extension"));
    for (const char* name : {"Class", "Name", "Status", "AppRoot"}) EXPECT_TRUE(web::findProperty(name)->readOnly) << name;
    EXPECT_FALSE(web::findProperty("ServerComment")->readOnly);
}

}  // namespace
