// "Write to Text File" in a silent setup on files that must survive the rewrite as they are:
// another user's file, a hard-linked file, and a file on a disk that fills up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/setup_package.h"
#include "tests/support/file_facts.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace {

std::string writeLine(const std::string& path, const std::string& text) {
    return "Write to Text File\n    " + path + "\n    " + text + "\n    FALSE\n";
}

TEST(TextFileE2E, AnotherUsersFileKeepsItsOwnerAccessListAndAHardLinkSeesTheNewLine) {
    testsupport::Sandbox sandbox;
    const std::string folder = sandbox.root() + "/etc";
    const auto foreignFacts = testsupport::makeForeignAndLinkedFiles(folder, "conf", "first\r\n");
    if (!foreignFacts) GTEST_SKIP() << "only root can give a file to another user";
    e2e::Project project;
    project.script = writeLine("C:\\etc\\foreign.conf", "second") + writeLine("C:\\etc\\linked.conf", "second");
    const e2e::Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(e2e::readFile(folder + "/foreign.conf"), "first\r\nsecond\r\n");
    EXPECT_EQ(testsupport::factsOf(folder + "/foreign.conf"), *foreignFacts);
    EXPECT_EQ(e2e::readFile(folder + "/other-name.conf"), "first\r\nsecond\r\n");
    EXPECT_EQ(e2e::folderEntries(folder), (std::vector<std::string>{"foreign.conf", "linked.conf", "other-name.conf"}));
}

// The write fails (the file size limit stands in for a full disk); the run goes on and the file
// keeps what it held.
TEST(TextFileE2E, AFailedWriteKeepsTheOldContent) {
    testsupport::Sandbox sandbox;
    const std::string old = std::string(2 * 1024 * 1024, 'x') + "\r\n";
    sandbox.writeFile(sandbox.root() + "/data/big.txt", old);
    e2e::Project project;
    project.script = writeLine("C:\\data\\big.txt", "one more line") + e2e::reportScript({"TITLE"});
    const e2e::Package package(sandbox, project);

    const e2e::ProgramRun run = [&] {
        const testsupport::FileSizeLimit fullDisk(1024 * 1024);
        return package.run({"/s"});
    }();

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(package.report().at("TITLE"), "E2E Product");
    EXPECT_TRUE(e2e::readFile(sandbox.root() + "/data/big.txt") == old) << "the old content is gone";
    EXPECT_EQ(e2e::folderEntries(sandbox.root() + "/data"), std::vector<std::string>{"big.txt"});
}

}  // namespace
