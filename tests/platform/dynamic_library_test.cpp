#include "platform/dynamic_library.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform_error.h"

namespace {

TEST(DynamicLibraryTest, FindsExportsOfALoadedLibrary) {
    platform::DynamicLibrary library("libc.so.6");
    EXPECT_EQ(library.path(), "libc.so.6");
    EXPECT_NE(library.symbol("strlen"), nullptr);
    EXPECT_EQ(library.symbol("NoSuchExportAnywhere"), nullptr);
}

TEST(DynamicLibraryTest, LoadFailureNamesTheLibraryAndTheReason) {
    try {
        platform::DynamicLibrary library("/nonexistent/folder/plugin.dll");
        FAIL() << "loaded a missing library";
    } catch (const platform::PlatformError& error) {
        std::string text = error.what();
        EXPECT_EQ(text.rfind("Unable to load library /nonexistent/folder/plugin.dll: ", 0), 0u) << text;
        EXPECT_NE(text.find("No such file"), std::string::npos) << text;
    }
}

}  // namespace
