// A silent setup that opens its installed folder to everyone, gives one account full access, lets
// everyone read its uninstall entry and shares the folder over Samba; then a modify run from the
// package, and the removal through the uninstall entry, whose script branch deletes the share.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/registry/key_access.h"
#include "platform/security/file_security.h"
#include "platform/security/samba_shares.h"
#include "platform/windows_path.h"
#include "tests/e2e/setup_package.h"
#include "tests/support/local_port.h"
#include "tests/support/samba_config.h"
#include "tests/support/sandbox.h"

namespace {

namespace fs = std::filesystem;
namespace registry = platform::registry;
namespace security = platform::security;

constexpr const char* uninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\E2E Product";

// A script command; "|" keeps an empty parameter.
std::string command(const std::string& action, const std::vector<std::string>& parameters) {
    std::string text = action + "\n";
    for (const std::string& parameter : parameters) text += "    |" + parameter + "\n";
    return text;
}

// "Set Access Control" changing the entries of the chosen accounts; kind: 12 file, 13 share, 14 key.
std::string setAccess(const std::string& object, bool everyone, const std::string& named, bool full, int kind) {
    const auto flag = [](bool value) { return std::string(value ? "TRUE" : "FALSE"); };
    std::vector<std::string> parameters = {object, flag(everyone), "FALSE", "FALSE", flag(!named.empty()), named,
                                           flag(!full), flag(full), "TRUE", "FALSE", "FALSE"};
    for (int flag = 12; flag <= 16; ++flag) parameters.push_back(flag == kind ? "TRUE" : "FALSE");
    return command("Set Access Control", parameters);
}

std::string securingScript() {
    return "Set Variable\n    TARGETDIR\n    C:\\Secure\\\n"
           "If\n    REMOVE\n    0\n    TRUE\n    FALSE\n" +
           command("Delete Share", {"SecureData"}) +
           "Apply Changes\n    |\n    RESULT\n    FALSE\n    TRUE\n"
           "Else\n" +
           e2e::installFilesCommand("support\\app", false, "$TARGETDIR$app") +
           "Apply Changes\n    |\n    RESULT\n    TRUE\n    FALSE\n" +
           setAccess("$TARGETDIR$app", true, "", false, 12) + setAccess("$TARGETDIR$app", false, "daemon", true, 12) +
           setAccess(std::string("HKEY_LOCAL_MACHINE\\") + uninstallKey, true, "", false, 14) +
           command("Create Share", {"$TARGETDIR$app", "SecureData", "Installed files"}) +
           setAccess("SecureData", false, "daemon", true, 13) +
           "End\n" + e2e::reportScript({"RESULT", "LASTERROR"});
}

TEST(SecurityE2E, ASetupSecuresAndSharesItsFolderAndItsRemovalDeletesTheShare) {
    if (::geteuid() != 0) GTEST_SKIP() << "user shares and the machine's uninstall entry need root";
    if (!platform::findProgramOnPath("net")) GTEST_SKIP() << "Samba's net (samba-common-bin) is not installed";
    testsupport::Sandbox sandbox;
    sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
    sandbox.setEnv("CORVANTA_SAMBA_CONFIG",
                   testsupport::writeSambaConfig(sandbox.folder() + "/samba", testsupport::freePort()));
    e2e::Project project;
    project.script = securingScript();
    project.supportFiles = {{"app/tool.sh", "#!/bin/sh\n"}, {"app/readme.txt", "read me\n"}};
    const e2e::Package package(sandbox, project);
    const security::Account daemon = *security::resolveAccount("daemon");

    const auto expectSecured = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto folder = security::openFileSecurity("C:\\Secure\\app");
        ASSERT_TRUE(folder);
        const security::AccessList list = folder->accessList();
        EXPECT_EQ(list.levelOf(security::everyone()), security::AccessLevel::Read);
        EXPECT_EQ(list.levelOf(daemon), security::AccessLevel::Full);
        EXPECT_EQ(registry::keyAccessList(registry::Hive::LocalMachine, uninstallKey).levelOf(security::everyone()),
                  security::AccessLevel::Read);
        const auto share = security::openShareSecurity("SecureData");
        ASSERT_TRUE(share);
        const security::AccessList shareList = share->accessList();
        EXPECT_EQ(shareList.levelOf(security::everyone()), security::AccessLevel::Read) << "Samba's default";
        EXPECT_EQ(shareList.levelOf(daemon), security::AccessLevel::Full);
    };

    e2e::ProgramRun run = package.run({"/s"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(package.report().at("RESULT"), "COMPLETE") << package.report().at("LASTERROR");
    expectSecured("installed");

    // Run again from the package: the share exists already and the lists come out the same.
    run = package.run({"/s"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    expectSecured("run again");

    const auto uninstall = registry::readValue(registry::Hive::LocalMachine, uninstallKey, "ModifyPath");
    ASSERT_TRUE(uninstall);
    run = e2e::runProgram(*platform::toNativePath(uninstall->asString()), {"REMOVE=TRUE", "MODIFY=FALSE", "/s"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(fs::exists(sandbox.root() + "/Secure/app/readme.txt"));
    EXPECT_EQ(security::openShareSecurity("SecureData"), nullptr) << "the removal branch deleted the share";
    EXPECT_FALSE(registry::keyExists(registry::Hive::LocalMachine, uninstallKey)) << "the key and its list are gone";
}

}  // namespace
