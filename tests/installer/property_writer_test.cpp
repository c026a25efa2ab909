#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "package/property_writer.h"
#include "platform/file_utils.h"
#include "platform/windows_path.h"
#include "script/actions/changes/property_queue.h"
#include "tests/installer/msi_test_package.h"
#include "tests/support/sandbox.h"

namespace {

using msitest::packageProperty;

constexpr const char* packagePath = "C:\\work\\setup.msi";

class PropertyWriter : public ::testing::Test {
protected:
    void SetUp() override {
        script::takeQueuedProperties();  // the queue is process-wide
        ASSERT_TRUE(platform::createFolderWithParents("C:\\work"));
        msitest::buildPackage(packagePath, {{"EXISTING", "packaged"}});
    }
    void TearDown() override { script::takeQueuedProperties(); }

    testsupport::Sandbox sandbox;
};

TEST_F(PropertyWriter, InsertsThenUpdatesSoTheLastQueuedValueWins) {
    script::queueProperty("ANEW0", "FALSE");
    script::queueProperty("EXISTING", "replaced");
    script::queueProperty("ANEW0", "TRUE");
    script::queueProperty("PQUOTE_1", "it's \"quoted\"");
    script::queueProperty("PLINES_1", "first\r\nsecond\r\n");
    script::queueProperty("PMARKER_1", "typed $newline$ by hand");
    // A name that would widen the statement if it were pasted into it.
    script::queueProperty("X' OR `Property` <> '", "only this row");
    script::writeQueuedProperties(packagePath);

    EXPECT_EQ(packageProperty(packagePath, "ANEW0"), "TRUE");
    EXPECT_EQ(packageProperty(packagePath, "EXISTING"), "replaced");
    EXPECT_EQ(packageProperty(packagePath, "PQUOTE_1"), "it's \"quoted\"");
    EXPECT_EQ(packageProperty(packagePath, "PLINES_1"), "first\r\nsecond\r\n");
    EXPECT_EQ(packageProperty(packagePath, "PMARKER_1"), "typed \r\n by hand");
    EXPECT_EQ(packageProperty(packagePath, "X' OR `Property` <> '"), "only this row");
    EXPECT_EQ(packageProperty(packagePath, "ProductName"), "Property Test");
    EXPECT_EQ(script::takeQueuedProperties(), std::nullopt);
}

TEST_F(PropertyWriter, ALaterRunWritesOnlyWhatWasQueuedAfterTheFirst) {
    script::queueProperty("FIRST", "1");
    script::writeQueuedProperties(packagePath);
    ASSERT_EQ(packageProperty(packagePath, "FIRST"), "1");
    ASSERT_TRUE(package::writePackageProperties(packagePath, {{"FIRST", "changed in between"}}));

    script::queueProperty("SECOND", "2");
    script::writeQueuedProperties(packagePath);
    EXPECT_EQ(packageProperty(packagePath, "FIRST"), "changed in between");
    EXPECT_EQ(packageProperty(packagePath, "SECOND"), "2");

    // Without a queue the package is not even opened.
    const std::string before = platform::readFile(packagePath);
    script::writeQueuedProperties("C:\\work\\missing.msi");
    script::writeQueuedProperties(packagePath);
    EXPECT_EQ(platform::readFile(packagePath), before);
}

TEST_F(PropertyWriter, PackagesThatCannotBeWrittenKeepTheirValuesQuietly) {
    const std::string original = platform::readFile(packagePath);
    platform::writeFile("C:\\work\\readonly.msi", original);
    std::filesystem::permissions(platform::nativePathOrThrow("C:\\work\\readonly.msi"), std::filesystem::perms::owner_read);
    platform::writeFile("C:\\work\\garbage.msi", "no installer package");
    ASSERT_TRUE(platform::createFolderWithParents("C:\\work\\folder.msi"));

    for (const char* path : {"C:\\work\\missing.msi", "C:\\work\\readonly.msi", "C:\\work\\garbage.msi",
                             "C:\\work\\folder.msi"}) {
        script::queueProperty("EXISTING", "never written");
        EXPECT_NO_THROW(script::writeQueuedProperties(path)) << path;
        EXPECT_EQ(script::takeQueuedProperties(), std::nullopt) << path;
        EXPECT_FALSE(package::writePackageProperties(path, {{"EXISTING", "never written"}})) << path;
    }
    EXPECT_FALSE(platform::fileExists("C:\\work\\missing.msi"));
    EXPECT_EQ(platform::readFile("C:\\work\\readonly.msi"), original);
    EXPECT_EQ(platform::readFile("C:\\work\\garbage.msi"), "no installer package");
    EXPECT_EQ(packageProperty("C:\\work\\readonly.msi", "EXISTING"), "packaged");
}

}  // namespace
