// Without a web server every action does nothing and the queries give their failure answers.
#include <gtest/gtest.h>

#include <filesystem>
#include "platform/web_server/metabase_store.h"
#include "script/actions/builtin_actions.h"
#include "tests/support/action_runner.h"
#include "tests/support/sandbox.h"

namespace {

class NoWebServer : public ::testing::Test, public testsupport::ActionRunner {
protected:
    NoWebServer() : ActionRunner(script::registerWebServerActions) {
        sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
        sandbox_.setEnv("CORVANTA_WEB_SERVER", std::nullopt);
    }
    testsupport::Sandbox sandbox_;
};

TEST_F(NoWebServer, EveryActionGivesItsAbsentAnswerAndNoMetabaseIsMade) {
    run("Create IIS Site", {"Shop", "1", "", "", "8080", "443", "120", "TRUE", "TRUE", "TRUE", "TRUE", "TRUE", "", "", "1"});
    run("Control IIS Site", {"1", "0"});
    run("Create Virtual Folder", {"", "C:\\www", "FALSE", "TRUE", "FALSE", "FALSE", "TRUE", "FALSE", "0", "0", "TRUE",
                                  "index.html", "", "TRUE", "FALSE", "FALSE", ".a=text/a", "1"});
    run("Set IIS Property", {"TRUE", "", "1", "", "ServerComment", "x"});
    run("Delete Virtual Folder", {"1", ""});
    run("Delete IIS Site", {"1"});
    run("Get IIS Site Index", {"Shop", "INDEX"});
    run("Get IIS Property", {"TRUE", "", "1", "", "ServerComment", "PROPERTY"});
    run("IIS Anonymous User", {"ANON"});
    EXPECT_EQ(get("INDEX"), "0");
    EXPECT_EQ(get("PROPERTY"), "!ERROR!");
    EXPECT_EQ(get("ANON"), "");
    EXPECT_FALSE(std::filesystem::exists(platform::web_server::MetabaseStore::defaultPath()));
}

}  // namespace
