/*
 * Checks the name rules and text builders used to register file types with the shared MIME
 * database. It covers which strings may be MIME types, ProgIds or file extensions, the XML package
 * text, removing one application from the defaults list, and the generated file name. A last test
 * writes a package and a desktop entry into a sandbox, then asks update-mime-database and xdg-mime
 * to read them back; it is skipped when those tools are absent.
 */
#include "platform/shared_mime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/windows_path.h"
#include "tests/support/mime_query.h"
#include "tests/support/sandbox.h"

namespace {

TEST(SharedMime, NamesAreCheckedAsTheFilesTheyEndUpInNeedThem) {
    struct Case {
        const char* text;
        bool mimeType, progId, extension;
    };
    // A MIME type needs text on both sides of one slash, with no space, parameter, line break or
    // leading dash. A ProgId is refused when it starts with a digit, holds an underscore or is too
    // long, as the 44-character case is. All three of those still pass as extensions.
    const Case cases[] = {
        {"text/x-hello", true, false, false},
        {"application/vnd.ms-excel", true, false, false},
        {"Halvecor.Greeting", false, true, true},
        {"hello", false, true, true},
        {"tar.gz", false, true, true},
        {"text/", false, false, false},
        {"/plain", false, false, false},
        {"text/pla in", false, false, false},
        {"text/plain;x=1", false, false, false},
        {"text/plain\nx", false, false, false},
        {"-text/plain", false, false, false},
        {"1Word.Document", false, false, true},
        {"My_App.File", false, false, true},
        {"Halvecor.Greeting.WithAVeryLongNameOverForty", false, false, true},
        {"*.txt", false, false, false},
        {"a[1]", false, false, false},
        {"a/b\\c", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::isMimeType(c.text), c.mimeType) << c.text;
        EXPECT_EQ(platform::isProgId(c.text), c.progId) << c.text;
        EXPECT_EQ(platform::isFileExtension(c.text), c.extension) << c.text;
    }
}

TEST(SharedMime, PackageTextEscapesMarkupAndKeepsTextUtf8) {
    const std::string text = platform::mimePackageText(
        {{"text/x-hello", "Fish & <chips> \"hot\" 'now'\x01\r", {"hello", "hel&lo"}},
         {"text/x-caf\xc3\xa9", "Caf\xe9 au lait", {}}});
    // Markup characters in comments and globs become entities, and the control bytes \x01 and \r
    // are dropped. The Latin-1 byte \xe9 is re-encoded as the UTF-8 pair C3 A9. Each extension
    // becomes a *. glob, and a type with no extensions gets no glob line.
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"text/x-hello\">\n"
              "    <comment>Fish &amp; &lt;chips&gt; &quot;hot&quot; &apos;now&apos;</comment>\n"
              "    <glob pattern=\"*.hello\"/>\n"
              "    <glob pattern=\"*.hel&amp;lo\"/>\n"
              "  </mime-type>\n"
              "  <mime-type type=\"text/x-caf\xc3\xa9\">\n"
              "    <comment>Caf\xc3\xa9 au lait</comment>\n"
              "  </mime-type>\n"
              "</mime-info>\n");
}

TEST(SharedMime, RemovingADefaultTakesOnlyThatApplication) {
    const std::string list =
        "[Added Associations]\ntext/x-a=corvanta-A.desktop;\n"
        "[Default Applications]\ntext/x-a=corvanta-A.desktop\ntext/x-b=other.desktop;corvanta-A.desktop;\n"
        "text/x-c=other.desktop;;\ntext/x-d=corvanta-A.desktop.old\n";
    // Only the Default Applications section changes. A line whose single entry was the application
    // disappears, and a list keeps its other entries. A name that merely starts with the
    // application's name stays, and the identical entry under Added Associations is left alone.
    EXPECT_EQ(platform::withoutDefaultApplication(list, "corvanta-A.desktop"),
              "[Added Associations]\ntext/x-a=corvanta-A.desktop;\n"
              "[Default Applications]\ntext/x-b=other.desktop;\n"
              "text/x-c=other.desktop;;\ntext/x-d=corvanta-A.desktop.old\n");
    // Spaces and slashes become underscores behind the corvanta- prefix.
    EXPECT_EQ(platform::fileTypeFileName("My App/Type"), "corvanta-My_App_Type");
}

// The package text is what update-mime-database reads: the type resolves, and the default set
// through xdg-mime is the one xdg-mime reports.
TEST(SharedMime, TheDatabaseToolsReadWhatIsWritten) {
    if (const auto missing = testsupport::missingMimeTools()) GTEST_SKIP() << *missing;
    testsupport::Sandbox sandbox;
    const platform::MimePlaces places = platform::mimePlaces(false);
    const std::string mimeFolder = *platform::toNativePath(places.mimeFolder);
    sandbox.writeFile(mimeFolder + "/packages/corvanta-T.xml",
                      platform::mimePackageText({{"text/x-e2e-tool", "Tool & test", {"tooltest"}}}));
    // An empty result means success, and ASSERT stops the test before the lookups if the database
    // was not rebuilt.
    ASSERT_EQ(platform::updateMimeDatabase(places.mimeFolder), std::nullopt);
    const std::string file = sandbox.writeFile(sandbox.folder() + "/a.tooltest", "x\n");
    EXPECT_EQ(testsupport::mimeFiletype(sandbox, file), "text/x-e2e-tool");

    const std::string program = sandbox.writeFile(sandbox.folder() + "/bin/tool", "#!/bin/sh\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    sandbox.writeFile(*platform::toNativePath(places.applicationsFolder) + "/corvanta-T.desktop",
                      "[Desktop Entry]\nType=Application\nName=T\nExec=" + program + " %f\nMimeType=text/x-e2e-tool;\n");
    ASSERT_EQ(platform::setDefaultApplication(places, "corvanta-T.desktop", "text/x-e2e-tool"), std::nullopt);
    EXPECT_EQ(testsupport::mimeDefault(sandbox, "text/x-e2e-tool"), "corvanta-T.desktop");
}

}  // namespace
