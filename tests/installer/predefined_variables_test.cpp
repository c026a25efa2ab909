#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "installer/msi/msi_api.h"
#include "platform/system_info.h"
#include "script/executor/predefined_variables.h"
#include "tests/installer/product_fixture.h"

namespace registry = platform::registry;

namespace {

class PredefinedVariables : public ::testing::Test, protected ProductFixture {
protected:
    script::RunEnvironment run() const {
        script::RunEnvironment run;
        run.exeFile = "C:\\dist\\setup.exe";
        run.exeFolder = "C:\\dist\\";
        run.exeFileName = "setup.exe";
        run.exeBaseName = "setup";
        run.argumentText = "/s NAME=value";
        run.silent = true;
        run.logPath = "c:\\logs\\install.log";
        run.sfxPath = "c:\\downloads\\bundle.exe";
        run.tempFolder = "Z:\\tmp\\";
        run.workFolder = "Z:\\tmp\\kel1\\";
        return run;
    }

    script::ProductValues product(int mediaMode = 1) const {
        return {productCode, packageCode, "My App", "Halvecor", mediaMode};
    }

    // A fresh store holding the predefined variables for these product values.
    std::unique_ptr<script::VariableStore> defined(const script::ProductValues& values) const {
        auto store = std::make_unique<script::VariableStore>();
        script::definePredefinedVariables(*store, run(), values);
        return store;
    }

    // The expected application data folder in the sandbox for this process's rights.
    static std::string appData() {
        return platform::isAdministrator() ? "C:\\var\\lib\\"
                                           : "C:\\home\\" + platform::userName() + "\\.local\\share\\";
    }
};

std::vector<std::string> namesOf(const script::VariableStore& store) {
    std::vector<std::string> names;
    for (const auto& entry : store.entries()) names.push_back(entry.name);
    return names;
}

TEST_F(PredefinedVariables, DefinedInTheirFixedOrderWithTheirInitialValues) {
    const auto store = defined(product());
    const std::vector<std::string> order = {
        "UNINSTALLLINK", "WINDOWHANDLE", "EXEFILE", "EXEDIR", "PROGRESSTEXT", "ABORT", "PROGRESS",
        "LASTERROR", "LICENSE", "USERNAME", "USERCOMPANY", "REBOOTCOMPUTER", "RUNAPP", "WIZARD",
        "ALLUSERS", "SILENT", "LOGGED", "CMDLINE", "SFXPATH", "SFXFILE", "COMPLETE", "MINIMUM",
        "PERSONALIZED", "MODIFY", "REPAIR", "REMOVE", "DATADIR", "PRODUCTCODE", "REVISIONCODE",
        "ROOTDIR", "TITLE", "COMPANY", "TARGETDIR", "STARTMENU", "ADVERTISE", "NEEDSUPGRADE",
        "MAINTENANCE", "TEMPDIR", "SUPPORTDIR", "MSIFILE"};
    EXPECT_EQ(namesOf(*store), order);

    const bool admin = platform::isAdministrator();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"UNINSTALLLINK", appData() + packageCode + "\\setup.exe"},
        {"WINDOWHANDLE", "0"},
        {"EXEFILE", "C:\\dist\\setup.exe"},
        {"EXEDIR", "C:\\dist\\"},
        {"ABORT", "FALSE"},
        {"PROGRESS", "0"},
        {"WIZARD", "NEXT"},
        {"ALLUSERS", admin ? "TRUE" : "FALSE"},
        {"SILENT", "TRUE"},
        {"LOGGED", "c:\\logs\\install.log"},
        {"CMDLINE", "/s NAME=value"},
        {"SFXPATH", "c:\\downloads\\"},
        {"SFXFILE", "bundle.exe"},
        {"MODIFY", "TRUE"},
        {"DATADIR", "C:\\dist\\data\\"},
        {"ROOTDIR", "C:\\dist\\"},
        {"TITLE", "My App"},
        {"COMPANY", "Halvecor"},
        {"TARGETDIR", admin ? "C:\\opt\\My App\\" : "C:\\home\\" + platform::userName() + "\\My App\\"},
        {"STARTMENU", "My App"},
        {"NEEDSUPGRADE", "FALSE"},
        {"MAINTENANCE", "FALSE"},
        {"TEMPDIR", "Z:\\tmp\\"},
        {"SUPPORTDIR", "Z:\\tmp\\kel1\\"},
        {"MSIFILE", "Z:\\tmp\\kel1\\setup.msi"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(store->get(name), value) << name;
}

TEST_F(PredefinedVariables, WebMediaKeepsTheDataInTheApplicationDataFolder) {
    EXPECT_EQ(defined(product(2))->get("DATADIR"), appData() + packageCode + "\\");
    EXPECT_EQ(defined(product(3))->get("DATADIR"), "C:\\dist\\data\\");
}

TEST_F(PredefinedVariables, NoSelfExtractorGivesEmptyParts) {
    auto environment = run();
    environment.sfxPath.clear();
    script::VariableStore store;
    script::definePredefinedVariables(store, environment, product());
    EXPECT_EQ(store.get("SFXPATH"), "");
    EXPECT_EQ(store.get("SFXFILE"), "");
}

TEST_F(PredefinedVariables, MaintenanceStateFollowsTheInstalledProduct) {
    struct Case {
        std::uint32_t state;
        std::string installedPackage;
        const char* maintenance;
        const char* needsUpgrade;
    };
    const std::vector<Case> cases = {
        {INSTALLSTATE_DEFAULT, "{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}", "TRUE", "FALSE"},
        {INSTALLSTATE_DEFAULT, "{00000000-0000-0000-0000-000000000000}", "FALSE", "TRUE"},
        {INSTALLSTATE_ADVERTISED, packageCode, "FALSE", "FALSE"},
    };
    for (const auto& c : cases) {
        registerProduct(registry::Hive::LocalMachine, c.state, c.installedPackage);
        const auto store = defined(product());
        EXPECT_EQ(store->get("MAINTENANCE"), c.maintenance) << c.installedPackage;
        EXPECT_EQ(store->get("NEEDSUPGRADE"), c.needsUpgrade) << c.installedPackage;
    }
}

TEST_F(PredefinedVariables, ProductRegisteredWithKelregIsInMaintenance) {
    const std::string key = "HKLM\\" + productKey();
    const std::string kelreg = std::string("\"") + KELREG_PATH + "\" ";
    ASSERT_EQ(std::system((kelreg + "set \"" + key + "\" State REG_DWORD 5").c_str()), 0);
    ASSERT_EQ(std::system((kelreg + "set \"" + key + "\" PackageCode REG_SZ \"" + packageCode + "\"").c_str()), 0);
    EXPECT_EQ(defined(product())->get("MAINTENANCE"), "TRUE");
}

TEST_F(PredefinedVariables, CompilerFormDefinesTheSameNamesEmpty) {
    script::VariableStore compilerStore;
    script::definePredefinedNames(compilerStore);
    const auto runStore = defined(product());
    auto compilerNames = namesOf(compilerStore);
    auto runNames = namesOf(*runStore);
    EXPECT_EQ(compilerNames.front(), "WINDOWHANDLE");
    EXPECT_EQ(compilerNames.back(), "MSIFILE");
    for (const auto& entry : compilerStore.entries()) EXPECT_EQ(entry.value, "") << entry.name;
    std::sort(compilerNames.begin(), compilerNames.end());
    std::sort(runNames.begin(), runNames.end());
    EXPECT_EQ(compilerNames, runNames);
}

}  // namespace
