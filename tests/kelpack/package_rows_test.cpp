// The rows kelpack adds after wixl land in tables as Windows Installer defines them, with the
// actions that process them, and the installer service reads them back.
#include "tools/kelpack/package_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "installer/msi/engine/package_database.h"
#include "installer/msi/engine/package_tables.h"
#include "platform/windows_path.h"
#include "tests/installer/engine/engine_package.h"
#include "tests/support/sandbox.h"

namespace kelpack {
namespace {

int sequenceOf(const installer::msi::PackageTables& tables, const std::string& action) {
    for (const installer::msi::SequenceRow& row : tables.executeSequence)
        if (row.action == action) return row.sequence;
    return 0;
}

TEST(KelpackPackageRows, EveryTableOfTheDeferredChangesIsCreatedFilledAndSequenced) {
    testsupport::Sandbox sandbox;
    const std::string package = enginetest::buildPackage(sandbox);
    PackageLayout layout;
    layout.rows = {
        {"ServiceInstall",
         {"ServiceInstall", "Name", "DisplayName", "ServiceType", "StartType", "ErrorControl", "Arguments",
          "Component_", "Description"},
         {"VS1", "greeter", "[PS1_1]", 0x10, 2, 1, "[PS1_3]", "Main", "[PS1_9]"}},
        {"ServiceControl", {"ServiceControl", "Name", "Event", "Component_"}, {"WS1", "greeter", 0xA3, "Main"}},
        {"ODBCDriver", {"Driver", "Component_", "Description", "File_"}, {"OD1", "Main", "Demo Driver", "a.txt"}},
        {"ODBCAttribute", {"Driver_", "Attribute", "Value"}, {"OD1", "Threading", "2"}},
        {"ODBCDataSource", {"DataSource", "Component_", "Description", "DriverDescription", "Registration"},
         {"NS1", "Main", "DemoDSN", "Demo Driver", 1}},
        {"ODBCSourceAttribute", {"DataSource_", "Attribute", "Value"}, {"NS1", "Database", "/srv/demo.db"}},
        {"Extension", {"Extension", "Component_", "ProgId_", "MIME_", "Feature_"},
         {"hello", "Main", "Demo.Greeting", "text/x-hello", "FFT1"}},
        {"ProgId", {"ProgId", "Description"}, {"Demo.Greeting", "Greeting"}},
        {"Verb", {"Extension_", "Verb", "Command", "Argument"}, {"hello", "open", "open", "\"%1\""}},
        {"MIME", {"ContentType", "Extension_"}, {"text/x-hello", "hello"}},
        {"MsiAssembly", {"Component_", "Feature_", "File_Application", "Attributes"}, {"Main", "Core", "a.txt", 0}},
        {"MsiAssemblyName", {"Component_", "Name", "Value"}, {"Main", "Name", "Demo"}},
    };
    layout.features = {{"FFT1", "Core", "", {"Main"}, "NOT AFT1=\"TRUE\""}};
    completeInstallerPackage(package, layout);

    const installer::msi::PackageDatabase database(platform::toWindowsPath(package));
    const installer::msi::PackageTables tables = installer::msi::readPackageTables(database);
    ASSERT_EQ(tables.serviceInstalls.size(), 1u);
    EXPECT_EQ(tables.serviceInstalls[0].startType, 2);
    EXPECT_EQ(tables.serviceInstalls[0].displayName, "[PS1_1]");
    EXPECT_EQ(tables.serviceInstalls[0].dependencies, "");
    ASSERT_EQ(tables.serviceControls.size(), 1u);
    EXPECT_EQ(tables.serviceControls[0].event, 0xA3);
    EXPECT_EQ(tables.serviceControls[0].wait, 1) << "a null Wait waits";
    ASSERT_EQ(tables.odbcDrivers.size(), 1u);
    EXPECT_EQ(tables.odbcDrivers[0].setupFile, "");
    ASSERT_EQ(tables.odbcDriverAttributes.size(), 1u);
    ASSERT_EQ(tables.odbcDataSources.size(), 1u);
    EXPECT_EQ(tables.odbcDataSources[0].registration, 1);
    ASSERT_EQ(tables.odbcSourceAttributes.size(), 1u);
    EXPECT_EQ(tables.odbcSourceAttributes[0].value, "/srv/demo.db");
    ASSERT_EQ(tables.extensions.size(), 1u);
    EXPECT_EQ(tables.extensions[0].feature, "FFT1");
    ASSERT_EQ(tables.progIds.size(), 1u);
    ASSERT_EQ(tables.verbs.size(), 1u);
    EXPECT_FALSE(tables.verbs[0].hasSequence);
    ASSERT_EQ(tables.mimeTypes.size(), 1u);
    ASSERT_EQ(tables.assemblies.size(), 1u);
    EXPECT_EQ(tables.assemblies[0].applicationFile, "a.txt");
    ASSERT_EQ(tables.assemblyNames.size(), 1u);

    const auto feature = std::find_if(tables.features.begin(), tables.features.end(),
                                      [](const installer::msi::FeatureRow& row) { return row.key == "FFT1"; });
    ASSERT_NE(feature, tables.features.end());
    EXPECT_EQ(feature->parent, "Core");
    EXPECT_EQ(feature->level, 1);
    EXPECT_TRUE(std::any_of(tables.featureComponents.begin(), tables.featureComponents.end(),
                            [](const auto& row) { return row.feature == "FFT1" && row.component == "Main"; }));
    ASSERT_EQ(tables.conditions.size(), 1u);
    EXPECT_EQ(tables.conditions[0].level, 0);
    EXPECT_EQ(tables.conditions[0].condition, "NOT AFT1=\"TRUE\"");

    for (const auto& [action, sequence] :
         {std::pair<const char*, int>{"MsiUnpublishAssemblies", 1750}, {"StopServices", 1900}, {"DeleteServices", 2000},
          {"RemoveODBC", 2400}, {"UnregisterExtensionInfo", 2800}, {"UnregisterProgIdInfo", 2900},
          {"UnregisterMIMEInfo", 3000}, {"RegisterExtensionInfo", 4700}, {"RegisterProgIdInfo", 4800},
          {"RegisterMIMEInfo", 4900}, {"InstallODBC", 5400}, {"InstallServices", 5800}, {"StartServices", 5900},
          {"MsiPublishAssemblies", 6250}})
        EXPECT_EQ(sequenceOf(tables, action), sequence) << action;
}

}  // namespace
}  // namespace kelpack
