// An ODBC driver and a data source from a project: kelpack writes their rows, the setup program
// registers them in the sandbox's unixODBC files, and the uninstall entry takes them away.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "installer/msi/engine/package_database.h"
#include "installer/msi/engine/package_tables.h"
#include "platform/windows_path.h"
#include "tests/e2e/setup_package.h"
#include "tests/support/odbc_query.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace {


std::string odbcScript() {
    return "Set Variable\n    TARGETDIR\n    C:\\Odbc\\\n"
           "If\n    REMOVE\n    0\n    TRUE\n    FALSE\n"
           "Apply Changes\n    |\n    RESULT\n    FALSE\n    TRUE\n"
           "Else\n"
           "Install ODBC Driver\n    support\\odbc\\libdemo.so\n    Demo Driver\n    support\\odbc\\libdemoS.so\n"
           "    $TARGETDIR$lib\n    Threading=2; Options=[raw] value\n    |\n"
           "Create ODBC DSN\n    DemoSource\n    Demo Driver\n    Database=/srv/demo.db\n    TRUE\n"
           "Apply Changes\n    |\n    RESULT\n    TRUE\n    FALSE\n"
           "End\n" +
           e2e::reportScript({"RESULT", "LASTERROR"});
}

TEST(OdbcSetupRun, TheDriverAndDataSourceAreRegisteredAndRemovedWithTheProduct) {
    if (!testsupport::odbcinstAvailable()) GTEST_SKIP() << "unixODBC's odbcinst is not installed";
    testsupport::Sandbox sandbox;
    sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
    e2e::Project project;
    project.script = odbcScript();
    project.supportFiles = {{"odbc/libdemo.so", "driver\n"}, {"odbc/libdemoS.so", "setup\n"}};
    const e2e::Package package(sandbox, project);

    // The rows as kelpack wrote them, read back through the installer service's tables.
    const installer::msi::PackageDatabase database(platform::toWindowsPath(package.file("setup.msi")));
    const installer::msi::PackageTables tables = installer::msi::readPackageTables(database);
    ASSERT_EQ(tables.odbcDrivers.size(), 1u);
    EXPECT_EQ(tables.odbcDrivers[0].description, "Demo Driver");
    EXPECT_FALSE(tables.odbcDrivers[0].setupFile.empty());
    ASSERT_EQ(tables.odbcDriverAttributes.size(), 2u);
    for (const auto& attribute : tables.odbcDriverAttributes) {
        if (attribute.attribute == "Options") {
            EXPECT_EQ(attribute.value, "[\\[]raw[\\]] value") << "a literal value stays as written";
        }
    }
    ASSERT_EQ(tables.odbcDataSources.size(), 1u);
    EXPECT_EQ(tables.odbcDataSources[0].description, "DemoSource");
    EXPECT_EQ(tables.odbcDataSources[0].registration, 1);

    e2e::ProgramRun run = package.run({"/s"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(package.report().at("RESULT"), "COMPLETE") << package.report().at("LASTERROR");
    const auto driver = testsupport::odbcQuery(sandbox, {"-d", "-n", "Demo Driver"});
    ASSERT_TRUE(driver);
    EXPECT_NE(driver->find("Driver=" + sandbox.root() + "/Odbc/lib/libdemo.so\n"), std::string::npos) << *driver;
    EXPECT_NE(driver->find("Setup=" + sandbox.root() + "/Odbc/lib/libdemoS.so\n"), std::string::npos) << *driver;
    EXPECT_NE(driver->find("Options=[raw] value\n"), std::string::npos) << *driver;
    EXPECT_NE(driver->find("UsageCount=1\n"), std::string::npos) << *driver;
    const auto source = testsupport::odbcQuery(sandbox, {"-s", "-h", "-n", "DemoSource"});
    ASSERT_TRUE(source);
    EXPECT_NE(source->find("Driver=Demo Driver\nDatabase=/srv/demo.db\n"), std::string::npos) << *source;

    // Removal through the uninstall entry's program.
    run = e2e::removeThroughUninstallEntry();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(testsupport::odbcQuery(sandbox, {"-d", "-n", "Demo Driver"}));
    EXPECT_FALSE(testsupport::odbcQuery(sandbox, {"-s", "-h", "-n", "DemoSource"}));
    EXPECT_FALSE(fs::exists(sandbox.root() + "/Odbc/lib/libdemo.so"));
}

}  // namespace
