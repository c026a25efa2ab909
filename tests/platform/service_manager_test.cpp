// Requests to the service manager: the operator's command gets systemctl's words; without it a
// sandbox never reaches the real systemctl.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/service_manager.h"
#include "tests/support/sandbox.h"

namespace {

using platform::ServiceOutcome;
using platform::ServiceScope;

// Each request carries a verb, a unit, a scope and a wait flag. User scope puts --user before the
// verb, and a false flag adds --no-block after it. An empty unit name is left out, so
// daemon-reload with the defaulted flag records only its verb.
TEST(ServiceManager, TheSettingGetsSystemctlsWords) {
    testsupport::Sandbox sandbox;
    EXPECT_EQ(platform::runServiceRequest({"start", "hello.service", ServiceScope::user, true}).kind, ServiceOutcome::done);
    EXPECT_EQ(platform::runServiceRequest({"stop", "it's.service", ServiceScope::system, false}).kind, ServiceOutcome::done);
    EXPECT_EQ(platform::runServiceRequest({"daemon-reload", "", ServiceScope::system}).kind, ServiceOutcome::done);
    EXPECT_EQ(sandbox.serviceRequests(),
              (std::vector<std::string>{"--user start hello.service", "stop --no-block it's.service", "daemon-reload"}));
}

TEST(ServiceManager, AFailingCommandReportsWhatItSaid) {
    testsupport::Sandbox sandbox;
    // $2 expands to the unit name, so the request's words reach the configured shell text as
    // positional parameters with the verb first. Its standard error, without the trailing newline,
    // becomes the failure text.
    sandbox.setEnv("CORVANTA_SERVICE_MANAGER", "echo \"Unit $2 not found.\" >&2; exit 5; :");
    const ServiceOutcome failed = platform::runServiceRequest({"start", "gone.service", ServiceScope::system});
    EXPECT_EQ(failed.kind, ServiceOutcome::failed);
    EXPECT_EQ(failed.text, "Unit gone.service not found.");

    // When nothing is written to standard error, the text falls back to the quoted command and its
    // exit code.
    sandbox.setEnv("CORVANTA_SERVICE_MANAGER", "exit 3; :");
    EXPECT_EQ(platform::runServiceRequest({"stop", "quiet.service", ServiceScope::system}).text,
              "\"exit 3; :\" exited with code 3");
}

TEST(ServiceManager, ASandboxWithoutTheSettingRunsNothing) {
    testsupport::Sandbox sandbox;
    const std::string tools = sandbox.folder() + "/tools";
    sandbox.writeFile(tools + "/systemctl", "#!/bin/sh\necho \"$@\" >> '" + sandbox.folder() + "/systemctl-calls'\n");
    std::filesystem::permissions(tools + "/systemctl", std::filesystem::perms::owner_all);
    sandbox.setEnv("PATH", tools + ":/usr/bin:/bin");
    // A fake systemctl on PATH logs every call, and a runtime folder with systemd/private is
    // present. That leaves only the missing setting to keep the request from reaching it.
    sandbox.setEnv("CORVANTA_SERVICE_MANAGER", std::nullopt);
    sandbox.setEnv("XDG_RUNTIME_DIR", sandbox.folder());
    std::filesystem::create_directories(sandbox.folder() + "/systemd/private");

    for (const ServiceScope scope : {ServiceScope::system, ServiceScope::user}) {
        const ServiceOutcome outcome = platform::runServiceRequest({"start", "hello.service", scope});
        EXPECT_EQ(outcome.kind, ServiceOutcome::notRun);
        EXPECT_EQ(outcome.text, "would start hello.service: systemd cannot see the units of a sandbox");
    }
    EXPECT_FALSE(std::filesystem::exists(sandbox.folder() + "/systemctl-calls"));
}

}  // namespace
