#include <gtest/gtest.h>

#include <string>

#include "package/program_location.h"

namespace {

TEST(ProgramLocation, SplitsFolderNameAndBaseName) {
    struct Case {
        std::string path, folder, fileName, baseName;
    };
    const Case cases[] = {
        {"C:\\Setup\\setup.exe", "C:\\Setup\\", "setup.exe", "setup"},
        {"C:\\Setup\\my.product.exe", "C:\\Setup\\", "my.product.exe", "my.product"},
        {"C:\\v1.2\\setup", "C:\\v1.2\\", "setup", "setup"},
        {"Z:\\opt\\kit\\Setup.EXE", "Z:\\opt\\kit\\", "Setup.EXE", "Setup"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(package::programFolder(c.path), c.folder) << c.path;
        EXPECT_EQ(package::programFileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(package::programBaseName(c.path), c.baseName) << c.path;
    }
}

}  // namespace
