#include "platform/web_server/server_location.h"

#include <gtest/gtest.h>
#include <pwd.h>

#include "tests/support/fake_web_server.h"
#include "tests/support/sandbox.h"

namespace platform::web_server {
namespace {

TEST(ServerLocation, InsideASandboxOnlyTheSettingNamesAServer) {
    testsupport::Sandbox sandbox;
    EXPECT_FALSE(locateWebServer()) << "never the machine's own nginx from a test";
    sandbox.setEnv("CORVANTA_WEB_SERVER", "");
    EXPECT_FALSE(locateWebServer());
    sandbox.setEnv("CORVANTA_WEB_SERVER", sandbox.folder() + "/no-such-server");
    EXPECT_FALSE(locateWebServer());
}

TEST(ServerLocation, TheSettingsGiveProgramFilesAndWorker) {
    testsupport::Sandbox sandbox;
    const testsupport::FakeWebServer server(sandbox);
    auto setup = locateWebServer();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->program, server.program());
    EXPECT_EQ(setup->configFile, server.configFile());
    EXPECT_EQ(setup->siteFolder, server.siteFolder());
    EXPECT_EQ(setup->mimeTypesFile, sandbox.folder() + "/fake-web-server/mime.types");
    EXPECT_EQ(setup->webRootWindows, "C:\\var\\www\\html");
    EXPECT_EQ(setup->workerAccount, testsupport::FakeWebServer::workerAccount);

    sandbox.setEnv("CORVANTA_WEB_ROOT", "C:\\sites\\");
    EXPECT_EQ(locateWebServer()->webRootWindows, "C:\\sites");
}

TEST(ServerLocation, WorkerAccountIsTheTopLevelUserDirective) {
    testsupport::Sandbox sandbox;
    const std::string fallback = ::getpwnam("www-data") != nullptr ? "www-data" : "nobody";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"user alice;\n", "alice"},
        {"worker_processes 1;\nuser  bob staff;\n", "bob"},
        {"events {}\n# user nobody-here;\nuser carol;", "carol"},
        {"http {\n    user dave;\n}\n", fallback},
        {"error_log user;\n", fallback},
        {"", fallback},
    };
    for (const auto& [text, expected] : cases) {
        const std::string file = sandbox.writeFile(sandbox.folder() + "/nginx.conf", text);
        EXPECT_EQ(workerAccountOf(file), expected) << text;
    }
    EXPECT_EQ(workerAccountOf(sandbox.folder() + "/missing.conf"), fallback);
}

}  // namespace
}  // namespace platform::web_server
