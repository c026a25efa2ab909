// Rolling back puts a replaced file back in place (its owner, access list and hard links stay),
// takes back links and program calls in their place, and runs the refreshes once at the end.
#include "installer/msi/engine/rollback_journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_replace.h"
#include "platform/file_utils.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_files.h"

namespace {

TEST(RollbackJournal, ARestoredFileKeepsItsOwnerAndItsHardLinks) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving the file another owner needs root";
    testsupport::Sandbox sandbox;
    const std::string file = sandbox.writeFile(sandbox.root() + "/App/app.ini", "[Main]\r\nOld=1\r\n");
    const std::string link = sandbox.root() + "/App/link.ini";
    std::filesystem::create_hard_link(file, link);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);

    installer::msi::RollbackJournal journal;
    journal.beforeWritingFile("C:\\App\\app.ini");
    platform::replaceFileContent("C:\\App\\app.ini", "[Main]\r\nNew=1\r\n");
    journal.rollBack();

    EXPECT_EQ(testsupport::readNativeFile(file), "[Main]\r\nOld=1\r\n");
    EXPECT_EQ(testsupport::readNativeFile(link), "[Main]\r\nOld=1\r\n") << "the other link sees the restored content";
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_nlink, 2u);
}

TEST(RollbackJournal, LinksAndCallsAreTakenBackNewestFirstAndRefreshesRunOnceAfterThem) {
    testsupport::Sandbox sandbox;
    sandbox.writeFile(sandbox.root() + "/units/a.service", "a");
    const std::string kept = sandbox.root() + "/units/kept.link";
    std::filesystem::create_symlink("a.service", kept);
    std::vector<std::string> calls;

    installer::msi::RollbackJournal journal;
    journal.afterRollBack("reload", [&] { calls.push_back("reload"); });
    journal.undoWith([&] { calls.push_back("stop a"); });
    ASSERT_TRUE(platform::createSymbolicLink("C:\\units\\made.link", "a.service"));
    journal.linkCreated("C:\\units\\made.link");
    journal.beforeRemovingLink("C:\\units\\kept.link");
    ASSERT_TRUE(platform::deleteFile("C:\\units\\kept.link"));
    journal.undoWith([] { throw std::runtime_error("the service manager is gone"); });
    journal.undoWith([&] { calls.push_back("start b"); });
    journal.afterRollBack("reload", [&] { calls.push_back("second reload"); });
    journal.rollBack();

    EXPECT_EQ(calls, (std::vector<std::string>{"start b", "stop a", "reload"}))
        << "a failing undo is skipped; the same refresh key runs once, after every change";
    EXPECT_FALSE(std::filesystem::is_symlink(sandbox.root() + "/units/made.link"));
    ASSERT_TRUE(std::filesystem::is_symlink(kept));
    EXPECT_EQ(std::filesystem::read_symlink(kept), "a.service");
    EXPECT_EQ(platform::readSymbolicLink("C:\\units\\kept.link"), "a.service");
    EXPECT_EQ(platform::readSymbolicLink("C:\\units\\a.service"), std::nullopt) << "a plain file is no link";

    calls.clear();
    journal.rollBack();
    EXPECT_TRUE(calls.empty()) << "a roll back forgets what it took back";
}

}  // namespace
