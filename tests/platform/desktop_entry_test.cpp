// The Exec line of a desktop entry: an argument that stands for the opened file is the field code
// %f; any other argument keeps its "%" as "%%" and is quoted where it must be.
#include "platform/desktop_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string execLine(const std::string& text) {
    const auto start = text.find("\nExec=");
    return text.substr(start + 6, text.find('\n', start + 1) - start - 6);
}

TEST(DesktopEntry, FileArgumentsBecomeTheFieldCodeAndOtherPercentSignsAreEscaped) {
    platform::DesktopEntry entry{"Viewer", "", "/opt/My App/viewer", {"--open", "%1", "100%"}, "", "", {}};
    EXPECT_EQ(execLine(platform::desktopEntryText(entry)), R"("/opt/My App/viewer" --open "%%1" "100%%")")
        << "without file arguments no field code is written";

    entry.fileArguments = {1};
    EXPECT_EQ(execLine(platform::desktopEntryText(entry)), R"("/opt/My App/viewer" --open %f "100%%")");
}

}  // namespace
