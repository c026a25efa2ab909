// Rolling back puts a replaced file back in place: its owner, access list and hard links stay.
#include "installer/msi/engine/rollback_journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file_replace.h"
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

}  // namespace
