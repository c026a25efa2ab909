// Services: the ServiceInstall and ServiceControl rows of the engine demo package become a systemd
// unit of its program, enabled and started through the recorded service manager; removal, repair
// and rollback take back exactly what was made.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/child_process.h"
#include "tests/installer/engine/engine_install_fixture.h"
#include "tests/support/systemd_verify.h"

namespace enginetest {
namespace {

constexpr const char* unitName = "demo-svc.service";

// wixl's packages hold the service tables already.
std::vector<PackageEdit> serviceEdits(int startType, int events) {
    std::vector<PackageEdit> edits{
        {"INSERT INTO `ServiceInstall` (`ServiceInstall`, `Name`, `DisplayName`, `ServiceType`, `StartType`, "
         "`ErrorControl`, `Arguments`, `Component_`, `Description`) VALUES ('Svc', 'demo-svc', ?, 16, " +
             std::to_string(startType) + ", 1, ?, 'Main', ?)",
         {"[ProductName] service", "--config \"[INSTALLDIR]app.ini\" --greet=[GREETING]", "Greets 100%"}},
        {"INSERT INTO `ServiceControl` (`ServiceControl`, `Name`, `Event`, `Wait`, `Component_`) VALUES "
         "('SvcControl', 'demo-svc', " + std::to_string(events) + ", 1, 'Main')",
         {}},
        sequenceRow("StopServices", "", 1900),
        sequenceRow("DeleteServices", "", 2000),
        sequenceRow("InstallServices", "", 5800),
        sequenceRow("StartServices", "", 5900)};
    return edits;
}

constexpr int startAndStopAtInstall = 0x3, stopAndDeleteAtRemoval = 0xA0;

class EngineServices : public EngineInstall {
public:
    void SetUp() override {}

    void build(int startType = 2, std::vector<PackageEdit> more = {}) {
        PackageOptions options;
        options.edits = serviceEdits(startType, startAndStopAtInstall | stopAndDeleteAtRemoval);
        options.edits.insert(options.edits.end(), more.begin(), more.end());
        usePackage(buildPackage(sandbox, options));
    }

    std::string userUnits() const { return sandbox.home() + "/.config/systemd/user"; }
    std::string unitFile() const { return userUnits() + "/" + unitName; }
    std::string wantsLink() const { return userUnits() + "/default.target.wants/" + unitName; }
    std::vector<std::string> requests() const { return sandbox.serviceRequests(); }
};

TEST_F(EngineServices, APerUserInstallationWritesAnEnabledUserUnitRepairRestartsAndRemovalTakesItBack) {
    build();
    ASSERT_EQ(install("GREETING=hi$there"), MSI_ERROR_SUCCESS);
    const std::string text = testsupport::readNativeFile(unitFile());
    EXPECT_NE(text.find("Description=Engine Demo service\n"), std::string::npos) << text;
    EXPECT_NE(text.find("X-Corvanta-Description=Greets 100%%\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ExecStart=\"" + installed("bin/a.txt") + "\" \"--config\" \"" + installed("app.ini") +
                        "\" \"--greet=hi$$there\"\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("WantedBy=default.target\n"), std::string::npos);
    EXPECT_EQ(fs::read_symlink(wantsLink()), std::string("../") + unitName);
    EXPECT_EQ(requests(), (std::vector<std::string>{"--user stop demo-svc.service", "--user daemon-reload",
                                                    "--user start demo-svc.service"}));
    fs::permissions(installed("bin/a.txt"), fs::perms::owner_all);  // systemd checks that it can run it
    if (const auto verdict = testsupport::verifyUnit(unitFile(), true)) {
        EXPECT_EQ(verdict->exitCode, 0) << verdict->output;
    }

    sandbox.writeFile(unitFile(), "[Service]\nExecStart=/bin/false\n");
    fs::remove(wantsLink());
    ASSERT_EQ(install("REINSTALL=ALL GREETING=hi$there"), MSI_ERROR_SUCCESS);
    EXPECT_EQ(testsupport::readNativeFile(unitFile()), text) << "repair rewrites the unit";
    EXPECT_TRUE(fs::is_symlink(wantsLink()));
    EXPECT_EQ(requests().size(), 6u);
    EXPECT_EQ(requests().back(), "--user start demo-svc.service");

    ASSERT_EQ(install("REMOVE=ALL"), MSI_ERROR_SUCCESS);
    EXPECT_EQ(requests().at(6), "--user stop demo-svc.service");
    EXPECT_EQ(requests().back(), "--user daemon-reload");
    EXPECT_EQ(requests().size(), 8u) << "stopped once: DeleteServices leaves it to StopServices";
    EXPECT_FALSE(fs::exists(userUnits())) << "unit, link and the folders made for them are gone";
    expectNothingInstalled();
}

TEST_F(EngineServices, APerMachineInstallationWritesASystemUnitThatSystemctlSeesEnabled) {
    sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
    build();
    ASSERT_EQ(install("ALLUSERS=1"), MSI_ERROR_SUCCESS);
    const std::string unit = sandbox.root() + "/etc/systemd/system/" + unitName;
    EXPECT_NE(testsupport::readNativeFile(unit).find("WantedBy=multi-user.target\n"), std::string::npos);
    EXPECT_EQ(requests().back(), "start demo-svc.service");
    if (platform::findProgramOnPath("systemctl")) {
        const auto enabled = platform::runProgram("systemctl", {"--root=" + sandbox.root(), "is-enabled", unitName});
        EXPECT_EQ(enabled.standardOutput, "enabled\n") << enabled.standardError;
    }
    ASSERT_EQ(install("REMOVE=ALL ALLUSERS=1"), MSI_ERROR_SUCCESS);
    EXPECT_FALSE(fs::exists(sandbox.root() + "/etc/systemd"));
}

TEST_F(EngineServices, OnDemandServicesAreNotEnabledAndUnitsOfOthersAreNeverReplaced) {
    build(3);
    const std::string vendorUnit = sandbox.writeFile(sandbox.root() + "/usr/lib/systemd/user/" + unitName, "x\n");
    EXPECT_EQ(install(""), MSI_ERROR_INSTALL_FAILURE);
    EXPECT_EQ(testsupport::readNativeFile(vendorUnit), "x\n");
    fs::remove(vendorUnit);
    ASSERT_EQ(install(""), MSI_ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(unitFile()));
    EXPECT_FALSE(fs::exists(userUnits() + "/default.target.wants"));
}

// A start the service manager refuses fails the installation (1920); a failure after a start
// (here the services come before WriteIniValues, which fails) stops the service again. Either
// way no unit is left.
TEST_F(EngineServices, AFailedRunTakesTheUnitBackAndStopsWhatItStarted) {
    build(2, {{"UPDATE `InstallExecuteSequence` SET `Sequence` = 5040 WHERE `Action` = 'InstallServices'", {}},
              {"UPDATE `InstallExecuteSequence` SET `Sequence` = 5050 WHERE `Action` = 'StartServices'", {}}});
    const std::string record = sandbox.folder() + "/service-requests";
    sandbox.setEnv("CORVANTA_SERVICE_MANAGER", "echo >> '" + record + "' \"$@\"; test \"$2\" != start || exit 1; :");
    EXPECT_EQ(install(""), MSI_ERROR_INSTALL_FAILURE);
    bool reported = false;
    for (const std::string& text : recorder.texts(1))
        reported |= text.find("Error 1920. Service 'demo-svc' (demo-svc.service) failed to start.") == 0;
    EXPECT_TRUE(reported);
    EXPECT_FALSE(fs::exists(userUnits()));
    expectNothingInstalled();

    sandbox.setEnv("CORVANTA_SERVICE_MANAGER", "echo >> '" + record + "'");
    fs::remove(record);
    const std::string blocker = installed("app.ini");  // WriteIniValues (after the start) cannot write it
    fs::create_directories(blocker);
    EXPECT_EQ(install(""), MSI_ERROR_INSTALL_FAILURE);
    fs::remove(blocker);
    // The first installation's stop found no unit: rolling back stops what was started and starts nothing.
    EXPECT_EQ(requests(), (std::vector<std::string>{"--user stop demo-svc.service", "--user daemon-reload",
                                                    "--user start demo-svc.service", "--user stop demo-svc.service",
                                                    "--user daemon-reload"}));
    EXPECT_FALSE(fs::exists(userUnits()));
    EXPECT_EQ(productState(), INSTALLSTATE_UNKNOWN);
}

}  // namespace
}  // namespace enginetest
