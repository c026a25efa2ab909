// "Register Library" in a silent setup: the answers land in the script's variables and the type
// library's keys in the machine store.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/registry/registry.h"
#include "tests/e2e/setup_package.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_type_library.h"

namespace {

std::string registerLibrary(const std::string& file, const std::string& result) {
    return "Register Library\n    " + file + "\n    TRUE\n    " + result + "\n";
}

TEST(RegisterLibraryE2E, ASilentRunRegistersATypeLibraryAndAnswersInTheVariables) {
    testsupport::Sandbox sandbox;
    sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
    std::filesystem::create_directories(sandbox.root() + "/libs");
    if (!testsupport::buildTestTypeLibrary(sandbox.root() + "/libs/test.tlb", true))
        GTEST_SKIP() << "x86_64-w64-mingw32-widl (mingw-w64-tools) is not installed";
    e2e::Project project;
    project.script = registerLibrary("C:\\libs\\test.tlb", "TLB") + registerLibrary("C:\\libs\\missing.dll", "DLL") +
                     e2e::reportScript({"TLB", "DLL"});
    const e2e::Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(package.report().at("TLB"), "TRUE");
    EXPECT_EQ(package.report().at("DLL"), "FALSE");
    const auto path = platform::registry::readValue(
        platform::registry::Hive::ClassesRoot,
        std::string("TypeLib\\") + testsupport::testLibraryId + "\\1.2\\409\\win64", "");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->asString(), "C:\\libs\\test.tlb");
}

}  // namespace
