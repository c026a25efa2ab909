// kelweb lists what the actions put into the metabase and prints the server files they render.
#include <gtest/gtest.h>

#include "platform/child_process.h"
#include "tests/actions/web/web_actions_fixture.h"

namespace webtest {
namespace {

struct KelwebRun {
    int exitCode;
    std::string output, error;
};

KelwebRun kelweb(const std::vector<std::string>& arguments) {
    const platform::ProgramResult result = platform::runProgram(KELWEB_PROGRAM, arguments);
    return {result.exit.exitCode, result.standardOutput, result.standardError};
}

TEST_F(WebActions, KelwebListsSitesShowsWhereValuesComeFromAndRendersTheServerFile) {
    createSite({.description = "Shop", .port = "8080"});
    createFolder({.folder = "docs", .path = "C:\\files", .mime = ".abc=text/plain"});
    control(1, "0");

    const KelwebRun sites = kelweb({"sites"});
    EXPECT_EQ(sites.exitCode, 0) << sites.error;
    EXPECT_EQ(sites.output, "1\tstarted\t\"Shop\"\t:8080:\n");

    const KelwebRun site = kelweb({"show", "1"});
    EXPECT_NE(site.output.find("ServerBindings StringList (own)\n  [0] :8080:\n"), std::string::npos) << site.output;
    EXPECT_NE(site.output.find("AnonymousUserName String \"" + std::string(testsupport::FakeWebServer::workerAccount) +
                               "\" (inherited from w3svc)"),
              std::string::npos)
        << site.output;
    const KelwebRun folder = kelweb({"show", "1", "docs"});
    EXPECT_NE(folder.output.find("MimeMap MimeList (own)\n  [0] .abc=text/plain\n"), std::string::npos) << folder.output;
    EXPECT_EQ(kelweb({"show", "1", "/docs/"}).output, folder.output) << "outer slashes are trimmed as the actions trim them";

    const KelwebRun render = kelweb({"render", "1"});
    EXPECT_EQ(render.exitCode, 0) << render.error;
    EXPECT_EQ(render.output, server_.siteFile(1).value_or("no file"));

    // Files as rendered already: apply still validates and reloads, to repair a server that missed
    // a reload.
    const std::size_t calls = server_.calls().size();
    const KelwebRun apply = kelweb({"apply"});
    EXPECT_EQ(apply.exitCode, 0) << apply.error;
    EXPECT_EQ(server_.calls().size(), calls + 2);
}

TEST_F(WebActions, KelwebRefusesBadArgumentsAndMissingObjects) {
    createSite({});  // stopped
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message = "";
    };
    const Case cases[] = {{{}, 2},
                          {{"frobnicate"}, 2},
                          {{"show"}, 2},
                          {{"show", "x"}, 2},
                          {{"show", "7"}, 1},
                          {{"show", "1", "a//b"}, 1, "no folder \"a//b\""},
                          {{"--store"}, 2},
                          {{"--help"}, 0},
                          {{"render", "1"}, 1, "site 1 is not started"},
                          {{"render", "2"}, 1, "no site 2"}};
    for (const Case& c : cases) {
        const KelwebRun result = kelweb(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << ::testing::PrintToString(c.arguments);
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
    }
}

}  // namespace
}  // namespace webtest
