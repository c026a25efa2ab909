// Create, delete and control web sites: the step order, what stays after a failure part-way, and
// the values the metabase receives.
#include <gtest/gtest.h>

#include "tests/actions/web/web_actions_fixture.h"

namespace webtest {
namespace {

TEST_F(WebActions, AnEmptySiteNumberTakesTheFirstFreeOneAndAGivenNumberChangesThatSite) {
    createSite({.description = "One"});
    createSite({.description = "Two"});
    EXPECT_EQ(sites(), (std::vector<int>{1, 2}));
    createSite({.description = "Three"});
    createSite({.description = "Renamed", .number = "1", .port = "9090"});
    EXPECT_EQ(sites(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(own("w3svc/1", "ServerComment"), PropertyValue(std::string("Renamed")));
    EXPECT_EQ(own("w3svc/1", "ServerBindings"), PropertyValue(Strings{":9090:"}));
    EXPECT_EQ(own("w3svc/3", "ServerComment"), PropertyValue(std::string("Three")));
    EXPECT_EQ(state(3), SiteState::Stopped) << "a new site waits for Control IIS Site";
}

TEST_F(WebActions, BindingsJoinAddressPortAndHostHeader) {
    createSite({.address = "127.0.0.1", .host = "www.example.org", .port = "8080", .sslPort = "8443"});
    createSite({.address = "", .host = "", .port = "8080", .sslPort = ""});
    EXPECT_EQ(own("w3svc/1", "ServerBindings"), PropertyValue(Strings{"127.0.0.1:8080:www.example.org"}));
    EXPECT_EQ(own("w3svc/1", "SecureBindings"), PropertyValue(Strings{"127.0.0.1:8443:www.example.org"}));
    EXPECT_EQ(own("w3svc/2", "ServerBindings"), PropertyValue(Strings{":8080:"}));
    EXPECT_EQ(own("w3svc/2", "SecureBindings"), PropertyValue(Strings{"::"}));
}

TEST_F(WebActions, MaxConnectionsAndLoggingFollowTheirFlags) {
    struct Case {
        std::string unlimited, maxConnections, log;
        std::int32_t expectedMax, expectedLogType;
        std::optional<bool> expectedDontLog;
    };
    const Case cases[] = {
        {"TRUE", "50", "TRUE", -1, 1, false},
        {"true", "not read", "-1", -1, 1, false},
        {"FALSE", "50", "FALSE", 50, 0, std::nullopt},
    };
    int site = 0;
    for (const Case& c : cases) {
        createSite({.log = c.log, .unlimited = c.unlimited, .maxConnections = c.maxConnections});
        const std::string path = "w3svc/" + std::to_string(++site);
        SCOPED_TRACE(c.unlimited + " " + c.maxConnections);
        EXPECT_EQ(own(path, "MaxConnections"), PropertyValue(c.expectedMax));
        EXPECT_EQ(own(path, "LogType"), PropertyValue(c.expectedLogType));
        EXPECT_EQ(own(path, "DontLog"), c.expectedDontLog ? std::optional<PropertyValue>(*c.expectedDontLog)
                                                          : std::nullopt);
    }
}

TEST_F(WebActions, AFailureAfterTheExtensionsKeepsThemButCreatesNoSite) {
    createSite({.asp = "TRUE", .executables = "TRUE", .unlimited = "FALSE", .maxConnections = "many"});
    EXPECT_TRUE(sites().empty());
    const auto enabled = extensions();
    EXPECT_NE(std::find(enabled.begin(), enabled.end(), std::pair<std::string, bool>{"ASP", true}), enabled.end());
    EXPECT_NE(std::find(enabled.begin(), enabled.end(), std::pair<std::string, bool>{"*.exe", true}), enabled.end());
}

TEST_F(WebActions, AnUnsafeBindingStopsTheActionBeforeAnythingIsWritten) {
    for (const std::string host : {"x;}server{", "a b", "quo\"te", "new\nline"}) {
        createSite({.host = host, .asp = "TRUE"});
        EXPECT_TRUE(sites().empty()) << host;
    }
    createSite({.port = "80;"});
    EXPECT_TRUE(sites().empty());
    EXPECT_TRUE(extensions().empty()) << "the extensions come after the bindings";
}

TEST_F(WebActions, SiteNumbersBelowOneAreNoSites) {
    for (const std::string number : {"0", "-3"}) {
        createSite({.number = number, .asp = "TRUE"});
        EXPECT_TRUE(sites().empty()) << number;
    }
    EXPECT_TRUE(extensions().empty()) << "the refusal comes before the extensions";

    // A site 0 that came into the metabase some other way is not addressed either.
    {
        platform::web_server::MetabaseStore store(platform::web_server::MetabaseStore::defaultPath(), "");
        auto change = store.change();
        change->createObject("w3svc/0", platform::web_server::ObjectClass::WebServer);
        change->commit();
    }
    run("Set IIS Property", {"TRUE", "", "0", "", "ServerComment", "Changed"});
    EXPECT_FALSE(own("w3svc/0", "ServerComment"));
    EXPECT_EQ(property(0, std::nullopt, "ServerComment"), "!ERROR!");
}

TEST_F(WebActions, ControlCodesStartStopPauseAndContinue) {
    struct Case {
        std::vector<std::string> codes;  // from a new (stopped) site
        SiteState expected;
    };
    const Case cases[] = {
        {{"0"}, SiteState::Started},        {{"0", "1"}, SiteState::Stopped}, {{"2"}, SiteState::Paused},
        {{"2", "3"}, SiteState::Started},   {{"7"}, SiteState::Started},      {{"-1"}, SiteState::Stopped},
        {{"1", "3"}, SiteState::Started},   {{"x"}, SiteState::Stopped},      {{"0", "2", "0"}, SiteState::Started},
    };
    for (const Case& c : cases) {
        createSite({.number = "1"});
        control(1, "1");
        for (const std::string& code : c.codes) control(1, code);
        EXPECT_EQ(state(1), c.expected) << ::testing::PrintToString(c.codes);
    }
}

TEST_F(WebActions, ControlAndDeleteOfAMissingSiteChangeNothing) {
    createSite({});
    control(2, "0");
    run("Delete IIS Site", {"2"});
    run("Delete IIS Site", {"two"});
    EXPECT_EQ(sites(), (std::vector<int>{1}));
    EXPECT_FALSE(state(2));
}

TEST_F(WebActions, StartingRendersTheSiteAndDeletingRemovesItWithItsFolders) {
    createSite({});
    createFolder({});
    createFolder({.folder = "docs", .path = "C:\\files"});
    EXPECT_FALSE(server_.siteFile(1)) << "a stopped site is not served";
    control(1, "0");
    const auto file = server_.siteFile(1);
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("8080"), std::string::npos) << *file;
    control(1, "1");
    EXPECT_FALSE(server_.siteFile(1));
    control(1, "0");
    run("Delete IIS Site", {"1"});
    EXPECT_FALSE(server_.siteFile(1));
    EXPECT_FALSE(exists("w3svc/1/Root/docs"));
    EXPECT_TRUE(sites().empty());
}

TEST_F(WebActions, AChangeTheServerRejectsLeavesTheStartedSiteAsItWas) {
    createSite({});
    control(1, "0");
    const auto before = server_.siteFile(1);
    server_.rejectAll(true);
    createSite({.description = "Changed", .number = "1", .port = "9090"});
    control(1, "1");
    EXPECT_EQ(own("w3svc/1", "ServerComment"), PropertyValue(std::string("Shop")));
    EXPECT_EQ(state(1), SiteState::Started);
    EXPECT_EQ(server_.siteFile(1), before);
}

}  // namespace
}  // namespace webtest
