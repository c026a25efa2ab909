// Create and delete virtual folders: the settings written, the application and execute codes, the
// MIME map added one committed entry at a time.
#include <gtest/gtest.h>

#include "tests/actions/web/web_actions_fixture.h"

namespace webtest {
namespace {

class FolderActions : public WebActions {
protected:
    void SetUp() override { createSite({}); }
};

TEST_F(FolderActions, AnEmptyFolderPathConfiguresTheRootFolder) {
    createFolder({.path = "C:\\www", .read = "TRUE", .browse = "TRUE", .log = "FALSE", .defaultDoc = "TRUE",
                  .documents = "index.html,default.htm", .footer = "C:\\foot.htm", .basic = "TRUE"});
    EXPECT_TRUE(exists("w3svc/1/Root"));
    const std::pair<std::string, PropertyValue> expected[] = {
        {"Path", std::string("C:\\www")}, {"AccessRead", true},           {"EnableDirBrowsing", true},
        {"DontLog", true},                {"AccessWrite", false},         {"DefaultDoc", std::string("index.html,default.htm")},
        {"EnableDocFooter", true},        {"DefaultDocFooter", std::string("C:\\foot.htm")},
        {"AuthBasic", true},              {"AuthAnonymous", true},        {"AuthNTLM", false},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(own("w3svc/1/Root", name), value) << name;
    EXPECT_FALSE(own("w3svc/1/Root", "AppIsolated")) << "application 0 creates no application";
    EXPECT_EQ(property(1, "", "AppIsolated"), "!ERROR!");
}

TEST_F(FolderActions, ApplicationAndExecuteCodes) {
    struct Case {
        std::string application, execute;
        std::int32_t isolation;
        bool script, executables;
    };
    const Case cases[] = {{"1", "0", 0, false, false}, {"2", "1", 2, true, false}, {"3", "2", 1, true, true},
                          {"5", "-1", 5, false, false}};
    for (const Case& c : cases) {
        createFolder({.folder = "app/" + c.application, .application = c.application, .execute = c.execute});
        const std::string path = "w3svc/1/Root/app/" + c.application;
        SCOPED_TRACE(path);
        EXPECT_EQ(own(path, "AppIsolated"), PropertyValue(c.isolation));
        EXPECT_EQ(own(path, "AppFriendlyName"), PropertyValue("app/" + c.application)) << "as written, no Root";
        EXPECT_EQ(own(path, "AppRoot"), PropertyValue("/LM/W3SVC/1/Root/app/" + c.application));
        EXPECT_EQ(own(path, "AccessScript"), PropertyValue(c.script));
        EXPECT_EQ(own(path, "AccessExecute"), PropertyValue(c.executables));
    }
}

TEST_F(FolderActions, MimeAdditionsAreCommittedOneEntryAtATime) {
    struct Case {
        std::string text;
        std::vector<MimeEntry> expected;
    };
    const Case cases[] = {
        {".abc=text/plain,.xyz", {{".abc", "text/plain"}, {".xyz", ""}}},
        {"\".a=text/x\" .b=text/y", {{".a", "text/x"}, {".b", "text/y"}}},
        {".abc=text/plain,.x{y=text/bad,.z=text/z", {{".abc", "text/plain"}}},
        {".j=application/json=x", {{".j", "application/json=x"}}},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string folder = "m" + std::to_string(++number);
        createFolder({.folder = folder, .mime = c.text});
        EXPECT_EQ(own("w3svc/1/Root/" + folder, "MimeMap"), PropertyValue(c.expected)) << c.text;
    }
    createFolder({.folder = "m1", .mime = ".def=text/d"});
    EXPECT_EQ(own("w3svc/1/Root/m1", "MimeMap"),
              PropertyValue(std::vector<MimeEntry>{{".abc", "text/plain"}, {".xyz", ""}, {".def", "text/d"}}))
        << "additions extend the folder's map";
}

TEST_F(FolderActions, UnsafeValuesCreateNoFolder) {
    createFolder({.folder = "a;b"});
    createFolder({.folder = "c", .path = "C:\\www\\x;}y"});
    createFolder({.folder = "d", .documents = "index.html;autoindex on"});
    for (const std::string folder : {"a;b", "c", "d"}) EXPECT_FALSE(exists("w3svc/1/Root/" + folder)) << folder;
}

TEST_F(FolderActions, FolderPathsLoseOuterSlashesAndRefuseEmptyOrDotParts) {
    struct Case {
        std::string written;
        Strings stored;  // the site's folders afterwards
    };
    const Case cases[] = {
        {"/lead", {"lead"}}, {"trail/", {"trail"}}, {"//a/b//", {"a/b"}}, {"/", {""}}, {"a//b", {}},
        {"x/../..", {}},     {"./x", {}},           {"y/.", {}},          {"..", {}},
    };
    int site = 1;
    for (const Case& c : cases) {
        createSite({});
        createFolder({.folder = c.written, .site = std::to_string(++site)});
        EXPECT_EQ(folders(site), c.stored) << c.written;
    }
    createFolder({.folder = "docs", .path = "C:\\docs"});
    EXPECT_EQ(property(1, "/docs/", "Path"), "C:\\docs");
    run("Delete Virtual Folder", {"1", "docs/"});
    EXPECT_FALSE(exists("w3svc/1/Root/docs"));
}

TEST_F(FolderActions, AMissingSiteGetsNoFolder) {
    createFolder({.site = "2"});
    createFolder({.site = "two"});
    EXPECT_FALSE(exists("w3svc/2/Root"));
}

TEST_F(FolderActions, DeletingAFolderDeletesTheFoldersBelowIt) {
    createFolder({});
    createFolder({.folder = "a"});
    createFolder({.folder = "a/b"});
    createFolder({.folder = "c"});
    run("Delete Virtual Folder", {"1", "a"});
    EXPECT_FALSE(exists("w3svc/1/Root/a/b"));
    EXPECT_TRUE(exists("w3svc/1/Root/c"));
    run("Delete Virtual Folder", {"1", ""});
    EXPECT_FALSE(exists("w3svc/1/Root/c"));
    EXPECT_TRUE(exists("w3svc/1"));
}

}  // namespace
}  // namespace webtest
