// File types and advertised shortcuts: the Extension, ProgId, Verb and MIME rows of a feature
// become a shared-mime-info package, a handler entry and the type's default application while the
// feature is installed; removal and roll back take them back.
#include <filesystem>

#include "tests/installer/engine/engine_install_fixture.h"
#include "tests/support/mime_query.h"
#include "tools/kelpack/table_definitions.h"

namespace enginetest {
namespace {

// The MIME type named by the Extension and MIME rows and expected by every registration check.
constexpr const char* type = "text/x-engine-hello";

// The feature "Types" holds Main (whose key file is bin\a.txt), the extension ".hello" and an
// advertised shortcut "Greeter".
std::vector<PackageEdit> fileTypeEdits() {
    std::vector<PackageEdit> edits;
    // These edits create the Extension, ProgId, Verb and MIME tables from their definitions, so
    // they come before the inserts into them. Each ? takes the next value from its edit's list.
    for (const char* table : {"Extension", "ProgId", "Verb", "MIME"}) edits.push_back({*kelpack::tableDefinition(table), {}});
    edits.push_back({"INSERT INTO `Feature` (`Feature`, `Title`, `Display`, `Level`, `Attributes`) "
                     "VALUES ('Types', 'Types', 0, 1, 0)", {}});
    edits.push_back({"INSERT INTO `FeatureComponents` (`Feature_`, `Component_`) VALUES ('Types', 'Main')", {}});
    edits.push_back({"INSERT INTO `Extension` (`Extension`, `Component_`, `ProgId_`, `MIME_`, `Feature_`) "
                     "VALUES ('hello', 'Main', 'Halvecor.Greeting', ?, 'Types')", {type}});
    // The description contains & and <, so expectRegistered can check the XML escaping in the MIME
    // package.
    edits.push_back({"INSERT INTO `ProgId` (`ProgId`, `Description`) VALUES ('Halvecor.Greeting', ?)",
                     {"Greeting & <more>"}});
    // Both %1 and the property reference [GREETING] are in the Verb argument. The handler's Exec
    // line is expected to show them as %f and as hello.
    edits.push_back({"INSERT INTO `Verb` (`Extension_`, `Verb`, `Sequence`, `Command`, `Argument`) "
                     "VALUES ('hello', 'open', 1, 'open', ?)", {"\"%1\" --greet=[GREETING]"}});
    edits.push_back({"INSERT INTO `MIME` (`ContentType`, `Extension_`) VALUES (?, 'hello')", {type}});
    // The Target is the feature name Types, not a file, which makes the shortcut advertised, so it
    // appears and disappears with that feature.
    edits.push_back({"INSERT INTO `Shortcut` (`Shortcut`, `Directory_`, `Name`, `Component_`, `Target`) "
                     "VALUES ('Greeter', 'ProgramMenuFolder', 'Greeter', 'Main', 'Types')", {}});
    // RegisterExtensionInfo is sequenced later than UnregisterExtensionInfo.
    edits.push_back(sequenceRow("UnregisterExtensionInfo", "", 2800));
    edits.push_back(sequenceRow("RegisterExtensionInfo", "", 4700));
    return edits;
}

class EngineFileTypes : public EngineInstall {
public:
    void SetUp() override {
        // Skips the test, with the reported reason, when the MIME tools the checks need are
        // missing.
        if (const auto missing = testsupport::missingMimeTools()) GTEST_SKIP() << *missing;
        PackageOptions options;
        options.edits = fileTypeEdits();
        usePackage(buildPackage(sandbox, options));
        // A file with the new extension. Its detected type shows whether the registration is
        // active.
        sample = sandbox.writeFile(sandbox.folder() + "/letter.hello", "hi\n");
    }

    std::string share(const std::string& relative) const { return sandbox.home() + "/.local/share/" + relative; }
    std::string package() const { return share("mime/packages/corvanta-Halvecor.Greeting.xml"); }
    std::string handler() const { return share("applications/corvanta-Halvecor.Greeting.desktop"); }
    std::string greeter() const { return share("applications/Greeter.desktop"); }
    std::string defaults() const { return testsupport::readNativeFile(sandbox.home() + "/.config/mimeapps.list"); }

    void expectRegistered() const {
        EXPECT_EQ(testsupport::mimeFiletype(sandbox, sample), type);
        EXPECT_NE(testsupport::readNativeFile(package()).find("<comment>Greeting &amp; &lt;more&gt;</comment>"),
                  std::string::npos);
        const std::string entry = testsupport::readNativeFile(handler());
        // The expected Exec line quotes the installed key file, turns %1 into %f and resolves
        // [GREETING] to hello.
        EXPECT_NE(entry.find("Exec=" + installed("bin/a.txt").insert(0, "\"").append("\" %f --greet=hello\n")),
                  std::string::npos)
            << entry;
        EXPECT_NE(entry.find("MimeType=text/x-engine-hello;\n"), std::string::npos) << entry;
        // The leading newline makes the match start at the beginning of a line in mimeapps.list.
        EXPECT_NE(defaults().find("\ntext/x-engine-hello=corvanta-Halvecor.Greeting.desktop"),
                  std::string::npos)
            << defaults();
        EXPECT_TRUE(fs::exists(greeter()));
    }

    void expectUnregistered() const {
        EXPECT_NE(testsupport::mimeFiletype(sandbox, sample), type);
        EXPECT_FALSE(fs::exists(package()));
        EXPECT_FALSE(fs::exists(handler()));
        EXPECT_FALSE(fs::exists(greeter()));
        EXPECT_EQ(defaults().find("corvanta-Halvecor.Greeting"), std::string::npos) << defaults();
    }

    std::string sample;
};

TEST_F(EngineFileTypes, InstallRegistersTheTypeAndRemovalTakesItBack) {
    ASSERT_EQ(install("ADDLOCAL=ALL"), MSI_ERROR_SUCCESS);
    expectRegistered();
    ASSERT_EQ(install("REMOVE=ALL"), MSI_ERROR_SUCCESS);
    expectUnregistered();
    // No mimeapps.list existed before the install, so the removal deletes the file the run
    // created.
    EXPECT_FALSE(fs::exists(sandbox.home() + "/.config/mimeapps.list")) << "the run made it for its default alone";
}

// The user's earlier default of the type stays behind ours and is the default again after the removal.
TEST_F(EngineFileTypes, RemovalKeepsTheDefaultsOfOthers) {
    const std::string others = "[Default Applications]\ntext/plain=editor.desktop\ntext/x-engine-hello=earlier.desktop;\n";
    sandbox.writeFile(sandbox.home() + "/.config/mimeapps.list", others);
    ASSERT_EQ(install("ADDLOCAL=ALL"), MSI_ERROR_SUCCESS);
    expectRegistered();
    // Our handler goes first in the type's list and the earlier default follows it. The removal
    // restores the file byte for byte.
    EXPECT_NE(defaults().find("\ntext/x-engine-hello=corvanta-Halvecor.Greeting.desktop;earlier.desktop;\n"),
              std::string::npos)
        << defaults();
    ASSERT_EQ(install("REMOVE=ALL"), MSI_ERROR_SUCCESS);
    expectUnregistered();
    EXPECT_EQ(defaults(), others);
}

// The type and the advertised shortcut follow their feature, not the program's component.
TEST_F(EngineFileTypes, TheFeatureSwitchesTheTypeAndTheAdvertisedShortcut) {
    // Core and Documentation install the key file bin/a.txt but register nothing. Adding and then
    // removing Types switches the registration on and off while bin/a.txt stays.
    ASSERT_EQ(install("ADDLOCAL=Core,Documentation"), MSI_ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(installed("bin/a.txt")));
    expectUnregistered();

    ASSERT_EQ(install("ADDLOCAL=Types"), MSI_ERROR_SUCCESS);
    expectRegistered();

    ASSERT_EQ(install("REMOVE=Types"), MSI_ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(installed("bin/a.txt")));
    expectUnregistered();
}

TEST_F(EngineFileTypes, AFailureAfterTheRegistrationRollsItBack) {
    // A folder where app.ini should be makes the INI write fail. That step runs after
    // RegisterExtensionInfo, so the run fails and the expectations show the registration rolled
    // back.
    fs::create_directories(installed("app.ini"));  // WriteIniValues, after RegisterExtensionInfo, fails
    EXPECT_EQ(install("ADDLOCAL=ALL"), MSI_ERROR_INSTALL_FAILURE);
    expectUnregistered();
    EXPECT_FALSE(fs::exists(sandbox.home() + "/.config/mimeapps.list")) << "the run made it";
}

}  // namespace
}  // namespace enginetest
