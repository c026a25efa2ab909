// The shared pieces of the package layout: packed files found by their target as a script writes
// it, and parameters that the package holds as they stand.
#include "tools/kelpack/layout_parts.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/kelpack/pack_error.h"

namespace kelpack {
namespace {

TEST(KelpackLayoutParts, APackedFileIsFoundByItsTargetWhateverTheLetterCaseDoubledBackslashesOrTheFolderVariablesBackslash) {
    LayoutParts parts("/nowhere");
    parts.fileInstalled("$TARGETDIR$\\bin\\Hello.sh", {"CK1_1", "FK1_2", "PK1_1"});
    for (const char* target : {"$TARGETDIR$\\bin\\Hello.sh", "$targetdir$\\BIN\\hello.SH", "$TARGETDIR$\\\\bin\\Hello.sh",
                               "$TARGETDIR$bin\\Hello.sh"}) {
        const InstalledFile* file = parts.installedFile(target);
        ASSERT_NE(file, nullptr) << target;
        EXPECT_EQ(file->fileId, "FK1_2");
    }
    for (const char* target : {"$TARGETDIR$\\binHello.sh", "$TARGETDIR$\\bin\\Hello", "$TARGETDIR$\\Hello.sh", "$TARGET$\\bin\\Hello.sh"})
        EXPECT_EQ(parts.installedFile(target), nullptr) << target;
}

TEST(KelpackLayoutParts, AParameterWrittenAsItStandsCannotHoldAVariable) {
    const DeferredChange change{0, "Install Service", "K1", {"hello-greeter", "$SERVICE$"}};
    EXPECT_EQ(LayoutParts::staticParameter(change, 1, "service name"), "hello-greeter");
    try {
        LayoutParts::staticParameter(change, 2, "display name");
        FAIL() << "a variable reference is refused";
    } catch (const PackError& error) {
        EXPECT_STREQ(error.what(),
                     "parameter 2 (display name) \"$SERVICE$\" holds a variable reference, but it is written into "
                     "the package as it stands");
    }
}

}  // namespace
}  // namespace kelpack
