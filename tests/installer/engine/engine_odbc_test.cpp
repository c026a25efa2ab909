// ODBC drivers and data sources: registered in the sandbox's unixODBC files through odbcinst, the
// driver's usage count shared between products, and everything taken back by removal and rollback.
#include <fstream>
#include <sstream>

#include "tests/installer/engine/engine_install_fixture.h"
#include "tests/support/odbc_query.h"
#include "tools/kelpack/table_definitions.h"

namespace {

using namespace enginetest;
using testsupport::odbcQuery;

constexpr const char* driverName = "Engine Demo Driver";

// The demo package with a driver (b.bin, setup library a.txt) of component Main, a system data
// source of Main and a user data source of Docs; values from properties where the tables format.
std::vector<PackageEdit> odbcEdits() {
    std::vector<PackageEdit> edits;
    for (const char* table : {"ODBCDriver", "ODBCAttribute", "ODBCDataSource", "ODBCSourceAttribute"})
        edits.push_back({*kelpack::tableDefinition(table), {}});
    edits.push_back({"INSERT INTO `ODBCDriver` (`Driver`, `Component_`, `Description`, `File_`, `File_Setup`) "
                     "VALUES ('DemoDriver', 'Main', ?, 'BFile', 'AFile')",
                     {driverName}});
    edits.push_back({"INSERT INTO `ODBCAttribute` (`Driver_`, `Attribute`, `Value`) VALUES ('DemoDriver', ?, ?)",
                     {"Threading", "[GREETING] 2"}});
    edits.push_back({"INSERT INTO `ODBCDataSource` (`DataSource`, `Component_`, `Description`, `DriverDescription`, "
                     "`Registration`) VALUES ('SystemSource', 'Main', 'DemoSystem', ?, 0)",
                     {driverName}});
    edits.push_back({"INSERT INTO `ODBCDataSource` (`DataSource`, `Component_`, `Description`, `DriverDescription`, "
                     "`Registration`) VALUES ('UserSource', 'Docs', 'DemoUser', ?, 1)",
                     {driverName}});
    edits.push_back({"INSERT INTO `ODBCSourceAttribute` (`DataSource_`, `Attribute`, `Value`) VALUES (?, ?, ?)",
                     {"SystemSource", "Database", "[INSTALLDIR]demo.db"}});
    edits.push_back({"INSERT INTO `ODBCSourceAttribute` (`DataSource_`, `Attribute`, `Value`) VALUES (?, ?, ?)",
                     {"UserSource", "Server", "[GREETING].example"}});
    edits.push_back(sequenceRow("RemoveODBC", "", 2400));
    edits.push_back(sequenceRow("InstallODBC", "", 5400));
    return edits;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class OdbcInstall : public EngineInstall {
protected:
    void SetUp() override {
        if (!testsupport::odbcinstAvailable()) GTEST_SKIP() << "unixODBC's odbcinst is not installed";
        usePackage(packageWith(odbcEdits()));
    }

    std::string packageWith(std::vector<PackageEdit> edits) {
        PackageOptions options;
        options.edits = std::move(edits);
        return buildPackage(sandbox, options);
    }

    std::optional<std::string> driver() const { return odbcQuery(sandbox, {"-d", "-n", driverName}); }
    std::optional<std::string> systemSource() const { return odbcQuery(sandbox, {"-s", "-l", "-n", "DemoSystem"}); }
    std::optional<std::string> userSource() const { return odbcQuery(sandbox, {"-s", "-h", "-n", "DemoUser"}); }
    std::string driversFile() const { return sandbox.root() + "/etc/odbcinst.ini"; }
    std::string errors() const { return ::testing::PrintToString(recorder.texts(0x01)); }
};

TEST_F(OdbcInstall, RegistersTheDriverAndBothDataSourcesAndRemovalTakesThemAway) {
    ASSERT_EQ(install("ADDLOCAL=ALL"), MSI_ERROR_SUCCESS) << errors();
    ASSERT_TRUE(driver());
    EXPECT_NE(driver()->find("Driver=" + installed("bin/b.bin") + "\n"), std::string::npos) << *driver();
    EXPECT_NE(driver()->find("Setup=" + installed("bin/a.txt") + "\n"), std::string::npos) << *driver();
    EXPECT_NE(driver()->find("Threading=hello 2\n"), std::string::npos) << *driver();
    EXPECT_NE(driver()->find("UsageCount=1\n"), std::string::npos) << *driver();
    ASSERT_TRUE(systemSource());
    EXPECT_NE(systemSource()->find(std::string("Driver=") + driverName + "\n"), std::string::npos);
    // A value that is a Windows path reaches the driver as the native path it opens.
    EXPECT_NE(systemSource()->find("Database=" + installed("demo.db") + "\n"), std::string::npos) << *systemSource();
    ASSERT_TRUE(userSource()) << "the user data source is in the home's .odbc.ini";
    EXPECT_NE(userSource()->find("Server=hello.example\n"), std::string::npos) << *userSource();
    EXPECT_FALSE(odbcQuery(sandbox, {"-s", "-l", "-n", "DemoUser"})) << "a user data source is not the system's";

    ASSERT_EQ(install("REMOVE=ALL"), MSI_ERROR_SUCCESS) << errors();
    EXPECT_FALSE(driver());
    EXPECT_FALSE(fs::exists(sandbox.home() + "/.odbc.ini")) << "the user's file held only this data source";
    EXPECT_FALSE(systemSource());
    EXPECT_FALSE(userSource());
}

TEST_F(OdbcInstall, TheUsageCountIsSharedBetweenProductsAndKeptByARepair) {
    // The same package under another product code, built first: each build writes the same file.
    std::vector<PackageEdit> edits = odbcEdits();
    edits.push_back({"UPDATE `Property` SET `Value` = '{5E1F0A3C-1111-4222-8333-944455557777}' "
                     "WHERE `Property` = 'ProductCode'",
                     {}});
    const std::string second = sandbox.folder() + "/second.msi";
    fs::rename(packageWith(edits), second);
    const std::string first = packageWith(odbcEdits());
    usePackage(first);
    ASSERT_EQ(install("ADDLOCAL=ALL"), MSI_ERROR_SUCCESS) << errors();
    usePackage(second);
    ASSERT_EQ(install("ADDLOCAL=ALL"), MSI_ERROR_SUCCESS) << errors();
    ASSERT_TRUE(driver());
    EXPECT_NE(driver()->find("UsageCount=2\n"), std::string::npos) << *driver();

    ASSERT_EQ(install("REINSTALL=ALL"), MSI_ERROR_SUCCESS) << errors();
    EXPECT_NE(driver()->find("UsageCount=2\n"), std::string::npos) << "a repair counts no new use: " << *driver();

    ASSERT_EQ(install("REMOVE=ALL"), MSI_ERROR_SUCCESS) << errors();
    ASSERT_TRUE(driver()) << "the first product still uses the driver";
    EXPECT_NE(driver()->find("UsageCount=1\n"), std::string::npos) << *driver();
    usePackage(first);
    ASSERT_EQ(install("REMOVE=ALL"), MSI_ERROR_SUCCESS) << errors();
    EXPECT_FALSE(driver());
}

TEST_F(OdbcInstall, AFailedRunPutsTheOdbcFilesBackByteForByte) {
    // Files as a person wrote them: odbcinst would rewrite their spacing and comments.
    const std::string drivers = sandbox.writeFile(driversFile(), "# drivers\n[Other]\nDriver   = /usr/lib/other.so\n");
    const std::string sources = sandbox.writeFile(sandbox.root() + "/etc/odbc.ini", "; none yet\n");
    std::vector<PackageEdit> edits = odbcEdits();
    edits.push_back({"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) "
                     "VALUES ('FailLate', 19, '', 'The run fails after InstallODBC.')",
                     {}});
    edits.push_back(sequenceRow("FailLate", "", 5500));
    usePackage(packageWith(edits));

    EXPECT_EQ(install("ADDLOCAL=ALL"), MSI_ERROR_INSTALL_FAILURE);
    EXPECT_EQ(readText(drivers), "# drivers\n[Other]\nDriver   = /usr/lib/other.so\n");
    EXPECT_EQ(readText(sources), "; none yet\n");
    EXPECT_FALSE(fs::exists(sandbox.home() + "/.odbc.ini")) << "the user's file was made by the run";
    expectNothingInstalled();
}

TEST_F(OdbcInstall, WithoutOdbcinstTheRunFailsWithItsErrorAndLeavesNothing) {
    const std::string emptyFolder = sandbox.folder() + "/no-programs";
    fs::create_directories(emptyFolder);
    sandbox.setEnv("PATH", emptyFolder);

    EXPECT_EQ(install("ADDLOCAL=ALL"), MSI_ERROR_INSTALL_FAILURE);
    EXPECT_NE(errors().find("Error 1918. Error installing ODBC driver Engine Demo Driver, ODBC error 0: unixODBC's "
                            "odbcinst program is not installed"),
              std::string::npos)
        << errors();
    EXPECT_FALSE(fs::exists(driversFile()));
    expectNothingInstalled();
}

TEST_F(OdbcInstall, AValueWithALineBreakIsRefusedNamingItsKey) {
    std::vector<PackageEdit> edits = odbcEdits();
    edits.push_back({"UPDATE `Property` SET `Value` = ? WHERE `Property` = 'GREETING'", {"two\nlines"}});
    usePackage(packageWith(edits));

    EXPECT_EQ(install("ADDLOCAL=ALL"), MSI_ERROR_INSTALL_FAILURE);
    EXPECT_NE(errors().find("Error 1918. Error installing ODBC driver Engine Demo Driver, ODBC error 0: the value of "
                            "Threading in [Engine Demo Driver] cannot be written: it holds a line break"),
              std::string::npos)
        << errors();
    EXPECT_FALSE(fs::exists(driversFile()));
}

}  // namespace
