// Services from a script: kelpack packs "Install Service" and "Control Service" as ServiceInstall
// and ServiceControl rows, and the setup program run silently installs the unit, enables it and
// asks the service manager to start it; the uninstall entry's command takes it away.
#include <gtest/gtest.h>
#include <libmsi.h>

#include <filesystem>
#include <optional>

#include "platform/registry/registry.h"
#include "platform/windows_path.h"
#include "tests/e2e/setup_package.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;
namespace registry = platform::registry;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Rows of a query, every field as text (integers in decimal, null as "").
Rows selectRows(const std::string& package, const std::string& query) {
    LibmsiDatabase* database = libmsi_database_new(package.c_str(), LIBMSI_DB_FLAGS_READONLY, nullptr, nullptr);
    EXPECT_TRUE(database) << package;
    Rows rows;
    if (!database) return rows;
    LibmsiQuery* view = libmsi_query_new(database, query.c_str(), nullptr);
    EXPECT_TRUE(view) << query;
    if (view && libmsi_query_execute(view, nullptr, nullptr)) {
        while (LibmsiRecord* record = libmsi_query_fetch(view, nullptr)) {
            std::vector<std::string> row;
            for (guint i = 1; i <= libmsi_record_get_field_count(record); ++i) {
                if (libmsi_record_is_null(record, i)) {
                    row.emplace_back();
                } else if (gchar* text = libmsi_record_get_string(record, i)) {
                    row.emplace_back(text);
                    g_free(text);
                }
            }
            rows.push_back(row);
            g_object_unref(record);
        }
    }
    if (view) g_object_unref(view);
    g_object_unref(database);
    return rows;
}

constexpr const char* uninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\E2E Product";


TEST(KelpackServices, AServiceIsPackedInstalledEnabledStartedAndRemovedWithTheProduct) {
    testsupport::Sandbox sandbox;
    sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
    e2e::Project project;
    project.supportFiles = {{"service/greeter", "#!/bin/sh\nexec sleep 1000\n"}};
    project.script =
        "Set Variable\n    TARGETDIR\n    C:\\Svc\\\n"
        "If\n    REMOVE\n    0\n    TRUE\n    FALSE\n"
        "Apply Changes\n    |\n    RESULT\n    FALSE\n    TRUE\n"
        "Else\n"
        "Install Service\n    hello-greeter\n    Hello $TITLE$\n    support\\service\\greeter\n    $TARGETDIR$bin\n"
        "    --greeting \"50% off\"\n    Greets.\n    auto\n    critical\n    |\n    |\n    TRUE\n    TRUE\n"
        "    |\n    |\n    |\n"
        "Control Service\n    cups\n    |\n    stop\n    start\n    FALSE\n"
        "Apply Changes\n    |\n    RESULT\n    TRUE\n    FALSE\n"
        "End\n" +
        e2e::reportScript({"RESULT", "LASTERROR"});
    const e2e::Package package(sandbox, project);

    const std::string msi = package.file("setup.msi");
    const Rows installs = selectRows(msi, "SELECT `Name`, `ServiceType`, `StartType`, `ErrorControl`, `Component_` "
                                          "FROM `ServiceInstall`");
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs[0][0], "hello-greeter");
    EXPECT_EQ((std::vector<std::string>{installs[0][1], installs[0][2], installs[0][3]}),
              (std::vector<std::string>{"16", "2", "3"}));
    Rows controls = selectRows(msi, "SELECT `Name`, `Event`, `Wait` FROM `ServiceControl` ORDER BY `Event`");
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0], (std::vector<std::string>{controls[0][0], "18", "0"})) << "stop at installation, start at removal";
    EXPECT_EQ(controls[0][0].front(), '[') << "Control Service names its service by property";
    EXPECT_EQ(controls[1], (std::vector<std::string>{"hello-greeter", "163", "1"}));

    const e2e::ProgramRun run = package.run({"/s"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(package.report().at("RESULT"), "COMPLETE") << package.report().at("LASTERROR");
    const bool perMachine = registry::readValue(registry::Hive::LocalMachine, uninstallKey, "UninstallString").has_value();
    const std::string units = perMachine ? sandbox.root() + "/etc/systemd/system" : sandbox.home() + "/.config/systemd/user";
    const std::string unit = e2e::readFile(units + "/hello-greeter.service");
    EXPECT_NE(unit.find("Description=Hello E2E Product\n"), std::string::npos) << unit;
    EXPECT_NE(unit.find("ExecStart=\"" + sandbox.root() + "/Svc/bin/greeter\" \"--greeting\" \"50%% off\"\n"),
              std::string::npos)
        << unit;
    EXPECT_NE(unit.find("Restart=on-failure\n"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(units + (perMachine ? "/multi-user.target.wants" : "/default.target.wants") +
                               "/hello-greeter.service"));
    const std::string scope = perMachine ? "" : "--user ";
    const auto requests = sandbox.serviceRequests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), scope + "start hello-greeter.service"), requests.end());
    EXPECT_NE(std::find(requests.begin(), requests.end(), scope + "stop --no-block cups.service"), requests.end());

    const e2e::ProgramRun removal = e2e::removeThroughUninstallEntry();
    ASSERT_EQ(removal.exitCode, 0) << removal.errors;
    EXPECT_FALSE(fs::exists(units + "/hello-greeter.service"));
    EXPECT_FALSE(fs::exists(sandbox.root() + "/Svc/bin/greeter"));
    const auto after = sandbox.serviceRequests();
    EXPECT_NE(std::find(after.begin() + requests.size(), after.end(), scope + "stop hello-greeter.service"), after.end());
    EXPECT_NE(std::find(after.begin() + requests.size(), after.end(), scope + "start --no-block cups.service"),
              after.end());
}

}  // namespace
