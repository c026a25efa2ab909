// Get IIS Site Index, Get IIS Property, Set IIS Property and IIS Anonymous User.
#include <gtest/gtest.h>

#include "tests/actions/web/web_actions_fixture.h"

namespace webtest {
namespace {

class QueryActions : public WebActions {
protected:
    void SetUp() override {
        createSite({.description = "Shop", .timeout = "90", .unlimited = "FALSE", .maxConnections = "25"});
        createSite({.description = "Blog"});
        createFolder({.browse = "TRUE", .mime = ".abc=text/plain"});
        createFolder({.folder = "docs", .path = "C:\\files"});
    }
};

TEST_F(QueryActions, GetGivesTheAutomationTextOrError) {
    struct Case {
        int site;
        std::optional<std::string> folder;
        std::string name, expected;
    };
    const Case cases[] = {
        {1, {}, "ConnectionTimeout", "90"},       {1, {}, "connectiontimeout", "90"},
        {1, {}, "AllowKeepAlive", "True"},        {1, {}, "DontLog", "False"},
        {1, {}, "MaxConnections", "25"},          {2, {}, "MaxConnections", "-1"},
        {1, {}, "ServerComment", "Shop"},         {1, {}, "Status", "4"},
        {1, {}, "Class", "IIsWebServer"},         {1, "", "Class", "IIsWebVirtualDir"},
        {1, "", "EnableDirBrowsing", "True"},     {1, "docs", "EnableDirBrowsing", "False"},
        {1, "docs", "Path", "C:\\files"},         {1, "docs", "ConnectionTimeout", "!ERROR!"},
        {1, {}, "NoSuchProperty", "!ERROR!"},     {1, {}, "ServerBindings", "!ERROR!"},
        {1, "", "MimeMap", "!ERROR!"},            {1, "missing", "Path", "!ERROR!"},
        {3, {}, "ServerComment", "!ERROR!"},      {3, "", "Path", "!ERROR!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(property(c.site, c.folder, c.name), c.expected)
            << c.site << " " << c.folder.value_or("(site)") << " " << c.name;
}

TEST_F(QueryActions, GetWithASiteNumberThatIsNoIntegerStoresNothing) {
    variables_.define("RESULT", "before");
    run("Get IIS Property", {"TRUE", "", "one", "", "ServerComment", "RESULT"});
    EXPECT_EQ(get("RESULT"), "before");
}

TEST_F(QueryActions, SiteIndexMatchesTheDescriptionExactly) {
    const std::pair<std::string, std::string> cases[] = {{"Shop", "1"}, {"Blog", "2"}, {"shop", "0"}, {"Shop ", "0"},
                                                         {"Nothing", "0"}};
    for (const auto& [description, expected] : cases) {
        run("Get IIS Site Index", {description, "$INDEX$"});
        EXPECT_EQ(get("INDEX"), expected) << description;
    }
}

TEST_F(QueryActions, SetConvertsTheTextToThePropertysType) {
    struct Case {
        std::optional<std::string> folder;
        std::string name, text, expected;
    };
    const Case cases[] = {
        {{}, "ConnectionTimeout", "300", "300"},  {{}, "ConnectionTimeout", "abc", "300"},
        {{}, "AllowKeepAlive", "false", "False"}, {{}, "AllowKeepAlive", "1", "True"},
        {{}, "ServerComment", "New shop", "New shop"}, {{}, "Status", "2", "4"},
        {"", "AccessRead", "0", "False"},          {"", "DefaultDoc", "a.htm;b", "index.html"},
        {"docs", "Path", "C:\\other", "C:\\other"},
    };
    for (const Case& c : cases) {
        run("Set IIS Property", {c.folder ? "FALSE" : "TRUE", "", "1", c.folder.value_or(""), c.name, c.text});
        EXPECT_EQ(property(1, c.folder, c.name), c.expected) << c.name << " = " << c.text;
    }
    run("Set IIS Property", {"TRUE", "", "1", "", "ServerBindings", ":9090:"});
    EXPECT_EQ(own("w3svc/1", "ServerBindings"), PropertyValue(Strings{":9090:"}));
}

TEST_F(QueryActions, AnonymousUserIsTheServersAccountAndLeavesNoSiteBehind) {
    run("IIS Anonymous User", {"anon"});
    EXPECT_EQ(get("ANON"), testsupport::FakeWebServer::workerAccount);
    EXPECT_EQ(sites(), (std::vector<int>{1, 2}));
    run("IIS Anonymous User", {""});
    EXPECT_FALSE(variables_.isDefined(""));
}

}  // namespace
}  // namespace webtest
