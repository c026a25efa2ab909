#include <gtest/gtest.h>

#include "platform/registry/registry.h"
#include "platform/web_server/web_server.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/sandbox.h"

namespace platform::web_server {
namespace {

using registry::Hive;
using registry::Value;

constexpr const char* key = "SOFTWARE\\Microsoft\\InetStp";

ServerSetup presentServer() {
    ServerSetup setup;
    setup.program = "/usr/sbin/nginx";
    setup.webRootWindows = "C:\\var\\www\\html";
    return setup;
}

std::optional<std::uint32_t> number(const char* name) {
    const auto value = registry::readValue(Hive::LocalMachine, key, name);
    if (!value) return std::nullopt;
    return value->asDWord();
}

std::string text(const char* name) {
    const auto value = registry::readValue(Hive::LocalMachine, key, name);
    return value ? value->asString() : "";
}

class InstallationRecord : public ::testing::Test {
protected:
    InstallationRecord() { sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1"); }
    testsupport::Sandbox sandbox;
};

TEST_F(InstallationRecord, APresentServerIsRecordedAndKeptCurrent) {
    synchroniseInstallationRecord(presentServer());
    EXPECT_EQ(number("MajorVersion"), 6u);
    EXPECT_EQ(number("MinorVersion"), 0u);
    EXPECT_EQ(text("PathWWWRoot"), "C:\\var\\www\\html");
    EXPECT_EQ(text("CorvantaServerProgram"), "/usr/sbin/nginx");

    auto moved = presentServer();
    moved.webRootWindows = "C:\\srv\\web";
    synchroniseInstallationRecord(moved);
    EXPECT_EQ(text("PathWWWRoot"), "C:\\srv\\web");
}

TEST_F(InstallationRecord, WithoutServerOnlyOurRecordGoes) {
    synchroniseInstallationRecord(presentServer());
    synchroniseInstallationRecord(std::nullopt);
    EXPECT_FALSE(registry::keyExists(Hive::LocalMachine, key));

    // A record someone else wrote stays, and so does a value of theirs beside ours.
    registry::writeValue(Hive::LocalMachine, key, "MajorVersion", Value::dword(5));
    registry::writeValue(Hive::LocalMachine, key, "PathWWWRoot", Value::string("C:\\Inetpub\\wwwroot"));
    synchroniseInstallationRecord(std::nullopt);
    EXPECT_EQ(number("MajorVersion"), 5u);
    EXPECT_EQ(text("PathWWWRoot"), "C:\\Inetpub\\wwwroot");

    synchroniseInstallationRecord(presentServer());
    registry::writeValue(Hive::LocalMachine, key, "Theirs", Value::string("x"));
    synchroniseInstallationRecord(std::nullopt);
    EXPECT_EQ(registry::valueNames(Hive::LocalMachine, key), std::vector<std::string>{"Theirs"});
}

TEST_F(InstallationRecord, AStoreThisProcessMayNotWriteIsLeftAlone) {
    sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "0");
    EXPECT_NO_THROW(synchroniseInstallationRecord(presentServer()));
    EXPECT_FALSE(registry::keyExists(Hive::LocalMachine, key));
}

TEST_F(InstallationRecord, OpeningTheServerRecordsIt) {
    const testsupport::FakeWebServer server(sandbox);
    ASSERT_TRUE(WebServer::open());
    EXPECT_EQ(number("MajorVersion"), 6u);
    EXPECT_EQ(text("CorvantaServerProgram"), server.program());
}

}  // namespace
}  // namespace platform::web_server
