/*
 * Tests delete-at-restart requests. Each request is appended to the PendingFileRenameOperations
 * multi-string under the machine hive, together with a stored boot id. runPendingDeletes carries
 * out the requests only when the boot id read from an environment variable differs from the stored
 * one. The fixture needs root because it writes the machine store, and it sets the boot id to
 * boot-1 before each test; switching to boot-2 stands for a restart.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_utils.h"
#include "platform/registry/registry.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;
namespace reg = platform::registry;

namespace {

using namespace std::string_literals;

const char* const sessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

// Reads the raw multi-string data and returns <missing> when the value does not exist, so tests
// can tell a deleted value from an emptied one.
std::string pendingData() {
    auto value = reg::readValue(reg::Hive::LocalMachine, sessionManager, "PendingFileRenameOperations");
    return value ? value->data : std::string("<missing>");
}

class PendingDeletesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "the machine store is writable by root only";
        sandbox_.setEnv("CORVANTA_BOOT_ID", "boot-1");
    }
    testsupport::Sandbox sandbox_;
};

TEST_F(PendingDeletesTest, FilesGoOnlyAfterARestart) {
    std::string file = sandbox_.writeFile(sandbox_.root() + "/App/old.dll", "x");
    fs::create_directories(sandbox_.root() + "/App/EmptyDir");

    ASSERT_TRUE(platform::deleteFileAtRestart("c:\\app\\OLD.dll"));
    ASSERT_TRUE(platform::deleteFileAtRestart("C:\\App\\EmptyDir"));
    EXPECT_EQ(pendingData(), "\\??\\C:\\App\\old.dll\0\0\\??\\C:\\App\\EmptyDir\0\0"s);
    auto bootId = reg::readValue(reg::Hive::LocalMachine, "SOFTWARE\\Halvecor\\Corvanta\\PendingDeletes", "BootId");
    ASSERT_TRUE(bootId);
    EXPECT_EQ(bootId->asString(), "boot-1");

    platform::runPendingDeletes();
    EXPECT_TRUE(fs::exists(file)) << "same boot: nothing happens yet";

    sandbox_.setEnv("CORVANTA_BOOT_ID", "boot-2");
    platform::runPendingDeletes();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(sandbox_.root() + "/App/EmptyDir"));
    EXPECT_EQ(pendingData(), "<missing>");
}

TEST_F(PendingDeletesTest, RenamesOfOthersStayAndMissingFilesAreDropped) {
    std::string renamed = sandbox_.writeFile(sandbox_.root() + "/a.txt", "x");
    std::string doomed = sandbox_.writeFile(sandbox_.root() + "/b.txt", "x");
    // A rename entry written by someone else, with a source and a target, each NUL-terminated; it
    // must survive runPendingDeletes byte for byte.
    const std::string rename = "\\??\\C:\\a.txt\0!\\??\\C:\\c.txt\0"s;
    reg::writeValue(reg::Hive::LocalMachine, sessionManager, "PendingFileRenameOperations",
                    reg::Value{reg::ValueType::MultiString, rename});

    ASSERT_TRUE(platform::deleteFileAtRestart("C:\\b.txt"));
    // A path that never existed is still accepted, and it is dropped without error when the
    // deletes run.
    ASSERT_TRUE(platform::deleteFileAtRestart("C:\\never-existed.txt"));
    sandbox_.setEnv("CORVANTA_BOOT_ID", "boot-2");
    platform::runPendingDeletes();

    EXPECT_FALSE(fs::exists(doomed));
    EXPECT_TRUE(fs::exists(renamed));
    EXPECT_EQ(pendingData(), rename);
}

TEST_F(PendingDeletesTest, RequestsFromAnEarlierBootAreNotHeldBackByANewOne) {
    std::string first = sandbox_.writeFile(sandbox_.root() + "/first.txt", "x");
    std::string second = sandbox_.writeFile(sandbox_.root() + "/second.txt", "x");
    ASSERT_TRUE(platform::deleteFileAtRestart("C:\\first.txt"));

    sandbox_.setEnv("CORVANTA_BOOT_ID", "boot-2");
    // Recording a request under a new boot id first carries out the requests of the earlier boot,
    // while the new request waits for the next restart.
    ASSERT_TRUE(platform::deleteFileAtRestart("C:\\second.txt"));
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
}

TEST(DeleteAtRestartTest, UnmappablePathsCannotBeRecorded) {
    testsupport::Sandbox sandbox;
    // UNC paths and unmapped drive paths cannot be turned into a recordable path, so the request
    // returns false.
    EXPECT_FALSE(platform::deleteFileAtRestart("\\\\server\\share\\file"));
    EXPECT_FALSE(platform::deleteFileAtRestart("Q:\\file"));
}

}  // namespace
