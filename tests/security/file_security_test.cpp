#include "platform/security/file_security.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/child_process.h"
#include "platform/windows_path.h"
#include "tests/support/sandbox.h"

namespace platform::security {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t inheritable = inheritToFilesAndFolders;

// The lists as getfacl shows them, without comments and effective rights.
std::string aclText(const std::string& nativePath) {
    const ProgramResult result = runProgram("getfacl", {"-c", "-p", "-E", nativePath});
    EXPECT_EQ(result.exit.exitCode, 0) << result.standardError;
    return result.standardOutput;
}

void setAcl(const std::string& nativePath, const std::string& spec) {
    const ProgramResult result = runProgram("setfacl", {"-m", spec, nativePath});
    ASSERT_EQ(result.exit.exitCode, 0) << result.standardError;
}

Account user(const char* name) { return *resolveAccount(name); }

class FileSecurity : public ::testing::Test {
protected:
    // A folder (rwxr-x--- ) or file of the sandbox with the given mode.
    std::string folder(const std::string& name, mode_t mode = 0750) {
        const std::string path = sandbox.root() + "/" + name;
        fs::create_directories(path);
        ::chmod(path.c_str(), mode);
        return path;
    }
    std::string file(const std::string& name, mode_t mode) {
        const std::string path = sandbox.writeFile(sandbox.root() + "/" + name, "data");
        ::chmod(path.c_str(), mode);
        return path;
    }

    // Reads the object's list, changes it as a script action would and writes it back once.
    void change(const std::string& nativePath, const std::function<void(AccessList&)>& edit) {
        const auto object = openFileSecurity(toWindowsPath(nativePath));
        ASSERT_TRUE(object);
        AccessList list = object->accessList();
        edit(list);
        object->setAccessList(list);
    }
    static void give(AccessList& list, const Account& account, std::uint32_t mask) {
        list.removeEntriesOf(account);
        list.addAllowingEntry({account, mask, inheritable});
    }

    testsupport::Sandbox sandbox;
};

TEST_F(FileSecurity, EveryoneReadOnAFolderIsOtherReadAndInherited) {
    const std::string path = folder("Shared", 0777);
    change(path, [](AccessList& list) { give(list, everyone(), masks::read); });
    EXPECT_EQ(aclText(path),
              "user::rwx\ngroup::rwx\nother::r-x\n"
              "default:user::rwx\ndefault:group::rwx\ndefault:other::r-x\n\n");
    EXPECT_EQ(openFileSecurity(toWindowsPath(path))->accessList(),
              AccessList::of({{everyone(), masks::read, inheritable}}));
}

TEST_F(FileSecurity, AnEarlierDenyingEntryOfTheAccountGoes) {
    const std::string path = folder("Denied");
    setAcl(path, "u:daemon:---,d:u:daemon:---");
    EXPECT_EQ(openFileSecurity(toWindowsPath(path))->accessList(), AccessList::of({{user("daemon"), 0, inheritable}}));

    change(path, [](AccessList& list) { give(list, user("daemon"), masks::read); });
    EXPECT_EQ(aclText(path),
              "user::rwx\nuser:daemon:r-x\ngroup::r-x\nmask::r-x\nother::---\n"
              "default:user::rwx\ndefault:user:daemon:r-x\ndefault:group::r-x\ndefault:mask::r-x\n"
              "default:other::---\n\n");
}

// chmod narrows the mask, not the owning group's entry: writing the list keeps the group at what the
// mask let it have.
TEST_F(FileSecurity, TheOwningGroupGetsNothingBackFromTheMask) {
    const std::string path = folder("Narrowed");
    setAcl(path, "u:daemon:rwx,g::rwx");
    ::chmod(path.c_str(), 0750);
    change(path, [](AccessList& list) { give(list, everyone(), masks::read); });
    EXPECT_NE(aclText(path).find("group::r-x\n"), std::string::npos) << aclText(path);
    EXPECT_NE(aclText(path).find("default:group::r-x\n"), std::string::npos) << aclText(path);
}

TEST_F(FileSecurity, ReadThenFullLeavesFullOnly) {
    const std::string path = folder("Both");
    change(path, [](AccessList& list) {
        give(list, user("daemon"), masks::read);
        give(list, user("daemon"), masks::full);
    });
    EXPECT_EQ(openFileSecurity(toWindowsPath(path))->accessList(),
              AccessList::of({{user("daemon"), masks::full, inheritable}}));
    EXPECT_NE(aclText(path).find("user:daemon:rwx\n"), std::string::npos);
}

TEST_F(FileSecurity, DenyingEverybodyAndNoListReplaceEverything) {
    const std::string path = folder("Switched");
    setAcl(path, "u:daemon:rwx,g:users:r-x,d:u:daemon:rwx");

    change(path, [](AccessList& list) {
        list.remove();
        list.clear();
    });
    EXPECT_EQ(aclText(path), "user::---\ngroup::---\nother::---\n\n");
    EXPECT_EQ(openFileSecurity(toWindowsPath(path))->accessList(), AccessList::denyingEverybody());

    setAcl(path, "u:daemon:rwx,d:u:daemon:rwx");
    change(path, [](AccessList& list) { list.remove(); });
    EXPECT_EQ(aclText(path), "user::rwx\ngroup::rwx\nother::rwx\n\n");
}

TEST_F(FileSecurity, GroupsAndAuthenticatedUsersAreNamedGroupEntries) {
    const std::string path = folder("Groups");
    const Account daemonGroup{Account::Kind::Group, "daemon", 1};
    change(path, [&](AccessList& list) {
        give(list, authenticatedUsers(), masks::read);
        list.addAllowingEntry({daemonGroup, masks::full, 0});
    });
    EXPECT_EQ(aclText(path),
              "user::rwx\ngroup::r-x\ngroup:daemon:rwx\ngroup:users:r-x\nmask::rwx\nother::---\n"
              "default:user::rwx\ndefault:group::r-x\ndefault:group:users:r-x\ndefault:mask::r-x\n"
              "default:other::---\n\n");
    EXPECT_EQ(openFileSecurity(toWindowsPath(path))->accessList(),
              AccessList::of({{daemonGroup, masks::full, 0}, {authenticatedUsers(), masks::read, inheritable}}));
}

TEST_F(FileSecurity, ReadingKeepsWhatTheListsHold) {
    const std::string path = folder("Read");
    // The mask limits a named entry; an entry only the default list has reaches the contents only;
    // one the default list holds with other rights is two entries.
    setAcl(path, "u:daemon:rwx,m::r-x,o::r--,d:u:bin:rw-,d:u:daemon:r-x,d:o::---");
    const Account bin = user("bin");
    EXPECT_EQ(openFileSecurity(toWindowsPath(path))->accessList(),
              AccessList::of({{user("daemon"), masks::read, inheritable},
                              {everyone(), masks::read, 0},
                              {bin, masks::full, inheritable | 8}}));
    // Written back unchanged, the lists stay as they were (the mask recalculated).
    change(path, [](AccessList&) {});
    EXPECT_EQ(aclText(path),
              "user::rwx\nuser:daemon:r-x\ngroup::r-x\nmask::r-x\nother::r-x\n"
              "default:user::rwx\ndefault:user:daemon:r-x\ndefault:user:bin:rwx\ndefault:group::r-x\n"
              "default:mask::rwx\ndefault:other::---\n\n");
}

TEST_F(FileSecurity, FilesGetExecutionOnlyWhenTheirOwnerMayRunThem) {
    const std::string data = file("data.txt", 0640);
    const std::string program = file("tool", 0750);
    for (const std::string& path : {data, program})
        change(path, [](AccessList& list) {
            give(list, everyone(), masks::read);
            give(list, user("daemon"), masks::full);
        });
    EXPECT_EQ(aclText(data), "user::rw-\nuser:daemon:rw-\ngroup::r--\nmask::rw-\nother::r--\n\n");
    EXPECT_EQ(aclText(program), "user::rwx\nuser:daemon:rwx\ngroup::r-x\nmask::rwx\nother::r-x\n\n");

    change(data, [](AccessList& list) { list.remove(); });
    EXPECT_EQ(aclText(data), "user::rw-\ngroup::rw-\nother::rw-\n\n");
}

TEST_F(FileSecurity, ALinkIsActedOnThroughItsTargetAndAMissingPathHasNoObject) {
    const std::string target = file("target.txt", 0600);
    fs::create_symlink(target, sandbox.root() + "/link.txt");
    change(sandbox.root() + "/link.txt", [](AccessList& list) { give(list, everyone(), masks::read); });
    EXPECT_EQ(aclText(target), "user::rw-\ngroup::---\nother::r--\n\n");

    EXPECT_EQ(openFileSecurity(toWindowsPath(sandbox.root() + "/missing")), nullptr);
    fs::create_symlink(sandbox.root() + "/missing", sandbox.root() + "/dangling");
    EXPECT_EQ(openFileSecurity(toWindowsPath(sandbox.root() + "/dangling")), nullptr);
}

}  // namespace
}  // namespace platform::security
