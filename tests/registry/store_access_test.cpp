/*
 * Checks the registry store's access rules and transactions from outside the store. With the
 * machine store switched to read-only through the sandbox environment, every write to the hives it
 * backs must fail with AccessDenied and create no file, while reads and the user store keep
 * working. Further tests check the permission bits of newly created store files under a
 * restrictive umask, the all-or-nothing landing of Transaction objects, nesting, transactions
 * scoped to one store, and two forked processes sharing one store. gtest builds a fresh fixture,
 * and so a fresh Sandbox, for every test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;
namespace reg = platform::registry;
using namespace std::string_literals;

namespace {

class StoreAccessTest : public ::testing::Test {
protected:
    // Machine-store writes are on by default. Tests that need a read-only store set the variable
    // to "0" themselves, after any setup writes they need, as
    // AReadOnlyMachineStoreStillReadsAndKeepsItsData does.
    StoreAccessTest() { sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1"); }

    // A failing stat is recorded as a test failure naming the path, and the zero-initialised
    // struct then yields 0.
    static unsigned modeOf(const std::string& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits, so a regular file whose st_mode is 0100644 yields 0644.
        return status.st_mode & 07777;
    }

    // The write must throw a RegistryError of kind AccessDenied whose text is exactly the given
    // message. A write that returns normally is a failure, and an exception of any other type
    // escapes and fails the test.
    static void expectAccessDenied(const std::function<void()>& write, const std::string& message) {
        try {
            write();
            ADD_FAILURE() << "write allowed, expected: " << message;
        } catch (const reg::RegistryError& error) {
            EXPECT_EQ(error.kind(), reg::ErrorKind::AccessDenied);
            EXPECT_EQ(error.what(), message);
        }
    }

    // Returning "<missing>" for an absent value keeps an absent value distinct from an empty
    // string in assertions.
    static std::string text(reg::Hive hive, const std::string& key, const std::string& name) {
        std::optional<reg::Value> value = reg::readValue(hive, key, name);
        return value ? value->asString() : "<missing>";
    }

    testsupport::Sandbox sandbox_;
};

TEST_F(StoreAccessTest, AReadOnlyMachineStoreRefusesEveryWriteAndCreatesNoFile) {
    // Read-only is set before any write, so the machine store file has never existed in this
    // sandbox.
    sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "0");
    expectAccessDenied([] { reg::createKey(reg::Hive::LocalMachine, "Software\\X"); },
                       "Access denied: cannot write HKEY_LOCAL_MACHINE\\Software\\X");
    expectAccessDenied([] { reg::writeValue(reg::Hive::LocalMachine, "Software\\X", "V", reg::Value::dword(1)); },
                       "Access denied: cannot write HKEY_LOCAL_MACHINE\\Software\\X\\V");
    // ClassesRoot, Users and CurrentConfig are refused along with LocalMachine. The message joins
    // the hive, key and value names with backslashes and shows an empty value name as "(Default)".
    expectAccessDenied([] { reg::writeValue(reg::Hive::ClassesRoot, ".kel", "", reg::Value::string("x")); },
                       "Access denied: cannot write HKEY_CLASSES_ROOT\\.kel\\(Default)");
    expectAccessDenied([] { reg::deleteKey(reg::Hive::Users, "S-1-5-18"); },
                       "Access denied: cannot write HKEY_USERS\\S-1-5-18");
    expectAccessDenied([] { reg::deleteValue(reg::Hive::CurrentConfig, "System", "V"); },
                       "Access denied: cannot write HKEY_CURRENT_CONFIG\\System\\V");
    {
        // A transaction on the read-only store can still be opened and committed; the write inside
        // it is refused at the call itself.
        reg::Transaction transaction(reg::Hive::LocalMachine);
        expectAccessDenied([] { reg::createKey(reg::Hive::LocalMachine, "Software\\Y"); },
                           "Access denied: cannot write HKEY_LOCAL_MACHINE\\Software\\Y");
        transaction.commit();
    }
    // Neither refused writes nor the transaction created the store file or its directory.
    EXPECT_FALSE(fs::exists(reg::machineStorePath()));
    EXPECT_FALSE(fs::exists(fs::path(reg::machineStorePath()).parent_path()));

    // The read-only switch covers only the machine-backed hives; CurrentUser writes still succeed.
    reg::writeValue(reg::Hive::CurrentUser, "Software\\X", "V", reg::Value::dword(1));
    EXPECT_EQ(reg::readValue(reg::Hive::CurrentUser, "Software\\X", "V")->asDWord(), 1u) << "the user store stays writable";
}

TEST_F(StoreAccessTest, AReadOnlyMachineStoreStillReadsAndKeepsItsData) {
    // This data is written while the store is still writable, so there is something to read once
    // it turns read-only.
    reg::writeValue(reg::Hive::LocalMachine, "Software\\Vendor", "Version", reg::Value::string("1.0"));
    sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "0");
    EXPECT_EQ(text(reg::Hive::LocalMachine, "Software\\Vendor", "Version"), "1.0");
    expectAccessDenied([] { reg::deleteKey(reg::Hive::LocalMachine, "Software\\Vendor"); },
                       "Access denied: cannot write HKEY_LOCAL_MACHINE\\Software\\Vendor");
    // The refused deleteKey left the key and its value intact.
    EXPECT_EQ(text(reg::Hive::LocalMachine, "Software\\Vendor", "Version"), "1.0");
}

TEST_F(StoreAccessTest, StoreFilesAreCreatedWithTheirPermissionsWhateverTheUmask) {
    // A 0077 umask would strip all group and other bits from new files and directories. The
    // expected 0644 and 0755 for the machine store show that these modes are set explicitly. The
    // old umask is restored before the checks.
    mode_t previous = ::umask(0077);
    reg::writeValue(reg::Hive::LocalMachine, "Software", "V", reg::Value::dword(1));
    reg::writeValue(reg::Hive::CurrentUser, "Software", "V", reg::Value::dword(1));
    ::umask(previous);

    fs::path machine = reg::machineStorePath();
    EXPECT_EQ(modeOf(machine), 0644u);
    // Both directory levels above the machine store file get 0755.
    EXPECT_EQ(modeOf(machine.parent_path()), 0755u);
    EXPECT_EQ(modeOf(machine.parent_path().parent_path()), 0755u);
    fs::path user = reg::userStorePath();
    // The user store is owner-only: 0600 for the file and 0700 for its directory.
    EXPECT_EQ(modeOf(user), 0600u);
    EXPECT_EQ(modeOf(user.parent_path()), 0700u);
}

// The first block never commits, so leaving its scope rolls back both the new key and the
// deletion, although both are visible inside the block.
TEST_F(StoreAccessTest, ATransactionLandsWholeOnCommitAndNotAtAllOtherwise) {
    reg::writeValue(reg::Hive::CurrentUser, "App", "Before", reg::Value::dword(1));
    {
        reg::Transaction transaction(reg::Hive::CurrentUser);
        reg::writeValue(reg::Hive::CurrentUser, "App\\New", "A", reg::Value::string("a"));
        reg::deleteValue(reg::Hive::CurrentUser, "App", "Before");
        EXPECT_EQ(text(reg::Hive::CurrentUser, "App\\New", "A"), "a") << "changes are visible inside";
        EXPECT_FALSE(reg::readValue(reg::Hive::CurrentUser, "App", "Before"));
    }
    // The key App\New, created implicitly by writeValue, is rolled back as well.
    EXPECT_FALSE(reg::keyExists(reg::Hive::CurrentUser, "App\\New"));
    EXPECT_EQ(reg::readValue(reg::Hive::CurrentUser, "App", "Before")->asDWord(), 1u);

    {
        reg::Transaction transaction(reg::Hive::CurrentUser);
        reg::writeValue(reg::Hive::CurrentUser, "App\\New", "A", reg::Value::string("a"));
        reg::deleteValue(reg::Hive::CurrentUser, "App", "Before");
        transaction.commit();
        // A transaction commits at most once; a second commit throws.
        EXPECT_THROW(transaction.commit(), reg::RegistryError);
    }
    EXPECT_EQ(text(reg::Hive::CurrentUser, "App\\New", "A"), "a");
    EXPECT_FALSE(reg::readValue(reg::Hive::CurrentUser, "App", "Before"));
}

// A failing deleteValue (the value is missing) and a failing writeValue (a 300-character key
// component) each throw inside the open transaction. The earlier write survives, the commit still
// succeeds, and the intermediate key App\Made is not left behind.
TEST_F(StoreAccessTest, AFailedCallInsideATransactionUndoesOnlyItself) {
    reg::Transaction transaction(reg::Hive::CurrentUser);
    reg::writeValue(reg::Hive::CurrentUser, "App", "Kept", reg::Value::dword(1));
    EXPECT_THROW(reg::deleteValue(reg::Hive::CurrentUser, "App", "Missing"), reg::RegistryError);
    EXPECT_THROW(reg::writeValue(reg::Hive::CurrentUser, "App\\Made\\" + std::string(300, 'x'), "V", reg::Value::dword(1)),
                 reg::RegistryError);
    transaction.commit();
    EXPECT_EQ(reg::readValue(reg::Hive::CurrentUser, "App", "Kept")->asDWord(), 1u);
    EXPECT_FALSE(reg::keyExists(reg::Hive::CurrentUser, "App\\Made"));
}

TEST_F(StoreAccessTest, NestedTransactionsCommitIntoTheOuterOne) {
    {
        reg::Transaction outer(reg::Hive::LocalMachine);
        reg::writeValue(reg::Hive::LocalMachine, "App", "Outer", reg::Value::dword(1));
        {
            // ClassesRoot lives in the LocalMachine store, so this nests inside outer. It ends
            // without a commit, which drops only its own write.
            reg::Transaction inner(reg::Hive::ClassesRoot);  // the same store
            reg::writeValue(reg::Hive::ClassesRoot, ".a", "", reg::Value::string("dropped"));
        }
        {
            reg::Transaction inner(reg::Hive::LocalMachine);
            reg::writeValue(reg::Hive::LocalMachine, "App", "Inner", reg::Value::dword(2));
            // Committing inner hands its change to outer. It becomes durable only when outer
            // commits.
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_TRUE(reg::readValue(reg::Hive::LocalMachine, "App", "Outer"));
    EXPECT_TRUE(reg::readValue(reg::Hive::LocalMachine, "App", "Inner"));
    EXPECT_FALSE(reg::keyExists(reg::Hive::ClassesRoot, ".a"));

    {
        reg::Transaction outer(reg::Hive::LocalMachine);
        // inner commits, but outer is destroyed without a commit, and that rollback discards what
        // inner handed over.
        reg::Transaction inner(reg::Hive::LocalMachine);
        reg::writeValue(reg::Hive::LocalMachine, "App", "Lost", reg::Value::dword(3));
        inner.commit();
    }
    EXPECT_FALSE(reg::readValue(reg::Hive::LocalMachine, "App", "Lost")) << "the outer rollback decides";
}

TEST_F(StoreAccessTest, TransactionsOnDifferentStoresAreIndependent) {
    {
        reg::Transaction user(reg::Hive::CurrentUser);
        reg::writeValue(reg::Hive::CurrentUser, "App", "User", reg::Value::dword(1));
        // No transaction is open on the machine store, so this write lands at once and survives
        // the rollback of the user transaction.
        reg::writeValue(reg::Hive::LocalMachine, "App", "Machine", reg::Value::dword(1));
    }
    EXPECT_FALSE(reg::readValue(reg::Hive::CurrentUser, "App", "User"));
    EXPECT_TRUE(reg::readValue(reg::Hive::LocalMachine, "App", "Machine"));
}

// Two processes increment one counter, each increment a read and a write in one transaction:
// no increment may be lost and none may fail while the other process holds the store.
TEST_F(StoreAccessTest, TwoProcessesShareAStoreWithoutLosingChanges) {
    // Each child adds 1 per round, so both children together must reach 2 × 60 = 120.
    constexpr int rounds = 60;
    reg::writeValue(reg::Hive::CurrentUser, "Shared", "Counter", reg::Value::dword(0));

    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // In the child, any exception gives exit status 1. _exit ends the process without running
        // atexit handlers, such as gtest's, a second time in the copy.
        if (pid == 0) {
            int status = 0;
            try {
                for (int round = 0; round < rounds; ++round) {
                    // Each read-increment-write runs inside one transaction. If the other
                    // process's commit could fall between the read and the write, an increment
                    // would be lost and the counter would end below 120.
                    reg::Transaction transaction(reg::Hive::CurrentUser);
                    std::uint32_t counter = reg::readValue(reg::Hive::CurrentUser, "Shared", "Counter")->asDWord();
                    reg::writeValue(reg::Hive::CurrentUser, "Shared", "Counter", reg::Value::dword(counter + 1));
                    // Each child also writes one value per round under its own key, P0 or P1, so
                    // each key should end with 60 distinct value names.
                    reg::writeValue(reg::Hive::CurrentUser, "Shared\\P" + std::to_string(child), std::to_string(round),
                                    reg::Value::dword(round));
                    transaction.commit();
                }
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        // Exit status 0 means none of the child's 60 transactions threw while the other process
        // held the store.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(reg::readValue(reg::Hive::CurrentUser, "Shared", "Counter")->asDWord(), 2u * rounds);
    EXPECT_EQ(reg::valueNames(reg::Hive::CurrentUser, "Shared\\P0").size(), static_cast<std::size_t>(rounds));
    EXPECT_EQ(reg::valueNames(reg::Hive::CurrentUser, "Shared\\P1").size(), static_cast<std::size_t>(rounds));
}

}  // namespace
