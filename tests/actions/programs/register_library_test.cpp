#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/registry/registry.h"
#include "platform/windows_path.h"
#include "script/actions/builtin_actions.h"
#include "tests/support/action_runner.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_files.h"
#include "tests/support/test_type_library.h"

namespace {

namespace fs = std::filesystem;
using platform::registry::Hive;

class RegisterLibrary : public ::testing::Test {
protected:
    RegisterLibrary() {
        sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
        fs::create_directories(sandbox_.root() + "/libs");
    }

    // Runs the action and returns its answer in the result variable "done".
    std::string registerLibrary(const std::string& file, bool registering) {
        runner_.run("Register Library", {file, registering ? "TRUE" : "FALSE", "done"});
        return runner_.get("DONE");
    }

    testsupport::Sandbox sandbox_;
    testsupport::ActionRunner runner_{script::registerProgramActions};
};

TEST_F(RegisterLibrary, ALowerCaseTlbIsRegisteredAndUnregisteredAsATypeLibrary) {
    if (!testsupport::buildTestTypeLibrary(sandbox_.root() + "/libs/test.tlb", false))
        GTEST_SKIP() << "x86_64-w64-mingw32-widl (mingw-w64-tools) is not installed";
    const std::string platformKey = std::string("TypeLib\\") + testsupport::testLibraryId + "\\1.2\\409\\win32";
    EXPECT_EQ(registerLibrary("C:\\libs\\test.tlb", true), "TRUE");
    EXPECT_EQ(platform::registry::readValue(Hive::ClassesRoot, platformKey, "")->asString(), "C:\\libs\\test.tlb");
    EXPECT_EQ(registerLibrary("C:\\libs\\test.tlb", false), "TRUE");
    EXPECT_FALSE(platform::registry::keyExists(Hive::ClassesRoot, std::string("TypeLib\\") + testsupport::testLibraryId));
}

TEST_F(RegisterLibrary, SelfRegisteringLibrariesAnswerWithTheirOutcome) {
    fs::copy_file(SELFREG_OK_LIBRARY, sandbox_.root() + "/libs/Server.Dll");
    fs::copy_file(SELFREG_FAILS_LIBRARY, sandbox_.root() + "/libs/broken.ocx");
    sandbox_.writeFile(sandbox_.root() + "/libs/damaged.tlb", "MSFT and nothing more");
    struct Case {
        std::string file;
        bool registering;
        std::string answer;
    };
    const Case cases[] = {
        {"C:\\libs\\Server.Dll", true, "TRUE"},
        {"C:\\libs\\Server.Dll", false, "TRUE"},
        {"C:\\libs\\broken.ocx", true, "FALSE"},
        {"C:\\libs\\missing.dll", true, "FALSE"},
        {"C:\\libs\\missing.tlb", true, "FALSE"},
        {"C:\\libs\\damaged.tlb", true, "FALSE"},
        {"D:\\no\\such\\drive.dll", true, "FALSE"},
    };
    for (const Case& c : cases) EXPECT_EQ(registerLibrary(c.file, c.registering), c.answer) << c.file;
}

// The server program tells what it was started with through a named pipe: reading it waits for
// the program that the action does not wait for.
TEST_F(RegisterLibrary, AServerProgramIsStartedWithTheSwitchAndNotWaitedFor) {
    const std::string pipe = sandbox_.folder() + "/arguments";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string server = sandbox_.writeFile(sandbox_.root() + "/libs/SERVER.EXE",
                                                  "#!/bin/sh\necho \"$@\" > '" + pipe + "'\n");
    fs::permissions(server, fs::perms::owner_exec, fs::perm_options::add);
    sandbox_.writeFile(sandbox_.root() + "/libs/windows.exe", "MZ\x90 a Windows program");
    fs::permissions(sandbox_.root() + "/libs/windows.exe", fs::perms::owner_exec, fs::perm_options::add);

    for (bool registering : {true, false}) {
        ASSERT_EQ(registerLibrary("C:\\libs\\server.exe", registering), "TRUE");
        EXPECT_EQ(testsupport::readNativeFile(pipe), registering ? "/regserver\n" : "/unregserver\n");
    }
    EXPECT_EQ(registerLibrary("C:\\libs\\windows.exe", true), "FALSE");
    EXPECT_EQ(registerLibrary("C:\\libs\\missing.exe", true), "FALSE");
}

}  // namespace
