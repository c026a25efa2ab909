#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/registry/key_access.h"
#include "platform/registry/key_security.h"
#include "platform/registry/registry.h"
#include "platform/security/accounts.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;
namespace reg = platform::registry;
namespace sec = platform::security;

namespace {

const sec::AccessEntry everyoneReadInherited{sec::everyone(), sec::masks::read, sec::inheritToFilesAndFolders};
const sec::AccessEntry everyoneFull{sec::everyone(), sec::masks::full, 0};

class KeyAccessTest : public ::testing::Test {
protected:
    KeyAccessTest() { sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1"); }

    static void createKeyWithValue(reg::Hive hive, const std::string& key) {
        reg::writeValue(hive, key, "V", reg::Value::string("1"));
    }

    testsupport::Sandbox sandbox_;
};

TEST_F(KeyAccessTest, ListsRoundTripPerKeyAndNoListIsNoRow) {
    createKeyWithValue(reg::Hive::CurrentUser, "Software\\A");
    createKeyWithValue(reg::Hive::LocalMachine, "Software\\A");
    const sec::AccessList lists[] = {
        sec::AccessList::of({everyoneReadInherited, {sec::currentUser(), sec::masks::full, 0}}),
        sec::AccessList::denyingEverybody(),
        sec::AccessList::unrestricted(),
    };
    for (const sec::AccessList& list : lists) {
        reg::setKeyAccessList(reg::Hive::CurrentUser, "software\\a", list);
        EXPECT_EQ(reg::keyAccessList(reg::Hive::CurrentUser, "Software\\A"), list) << list.toText();
        EXPECT_EQ(reg::keyAccessList(reg::Hive::LocalMachine, "Software\\A"), sec::AccessList::unrestricted())
            << "the same path in the other store keeps its own list";
    }
    reg::setKeyAccessList(reg::Hive::LocalMachine, "", sec::AccessList::of({everyoneFull}));
    EXPECT_EQ(reg::keyAccessList(reg::Hive::LocalMachine, ""), sec::AccessList::of({everyoneFull}));

    for (const auto& call : std::vector<std::function<void()>>{
             [] { reg::keyAccessList(reg::Hive::CurrentUser, "Software\\Missing"); },
             [] { reg::setKeyAccessList(reg::Hive::CurrentUser, "Software\\Missing", sec::AccessList::unrestricted()); },
         }) {
        try {
            call();
            ADD_FAILURE() << "a missing key must not be found";
        } catch (const reg::RegistryError& error) {
            EXPECT_EQ(error.kind(), reg::ErrorKind::NotFound);
            EXPECT_STREQ(error.what(), "Registry key not found: HKEY_CURRENT_USER\\Software\\Missing");
        }
    }
}

TEST_F(KeyAccessTest, NewSubkeysInheritOnlyTheInheritableEntries) {
    const sec::AccessEntry userFullHere{sec::currentUser(), sec::masks::full, 0};
    reg::createKey(reg::Hive::CurrentUser, "Software\\Parent");
    reg::setKeyAccessList(reg::Hive::CurrentUser, "Software\\Parent",
                          sec::AccessList::of({everyoneReadInherited, userFullHere}));
    reg::createKey(reg::Hive::CurrentUser, "Software\\Parent\\Child\\Grandchild");
    EXPECT_EQ(reg::keyAccessList(reg::Hive::CurrentUser, "Software\\Parent\\Child"),
              sec::AccessList::of({everyoneReadInherited}));
    EXPECT_EQ(reg::keyAccessList(reg::Hive::CurrentUser, "Software\\Parent\\Child\\Grandchild"),
              sec::AccessList::of({everyoneReadInherited}));

    reg::setKeyAccessList(reg::Hive::CurrentUser, "Software\\Parent", sec::AccessList::of({userFullHere}));
    reg::writeValue(reg::Hive::CurrentUser, "Software\\Parent\\Other", "V", reg::Value::dword(1));
    EXPECT_EQ(reg::keyAccessList(reg::Hive::CurrentUser, "Software\\Parent\\Other"), sec::AccessList::unrestricted())
        << "no inheritable entries: no list";
    EXPECT_EQ(reg::keyAccessList(reg::Hive::CurrentUser, "Software\\Parent\\Child"),
              sec::AccessList::of({everyoneReadInherited}))
        << "existing subkeys keep what they got";
}

TEST_F(KeyAccessTest, ADeletedKeyTakesItsListAndThoseOfItsSubkeys) {
    reg::createKey(reg::Hive::CurrentUser, "Software\\Gone\\Sub");
    reg::setKeyAccessList(reg::Hive::CurrentUser, "Software\\Gone", sec::AccessList::denyingEverybody());
    reg::setKeyAccessList(reg::Hive::CurrentUser, "Software\\Gone\\Sub", sec::AccessList::of({everyoneFull}));
    reg::deleteKey(reg::Hive::CurrentUser, "Software\\Gone");

    reg::createKey(reg::Hive::CurrentUser, "Software\\Gone\\Sub");
    EXPECT_EQ(reg::keyAccessList(reg::Hive::CurrentUser, "Software\\Gone"), sec::AccessList::unrestricted());
    EXPECT_EQ(reg::keyAccessList(reg::Hive::CurrentUser, "Software\\Gone\\Sub"), sec::AccessList::unrestricted());

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(reg::userStorePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM key_access_lists", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 0) << "no row outlives its key";
    sqlite3_finalize(count);
    sqlite3_close(db);
}

// A store written before lists were kept has no table for them: read-only it reads as keys without
// lists, and its next write adds the table.
TEST_F(KeyAccessTest, AStoreWithoutTheListTableKeepsOpening) {
    createKeyWithValue(reg::Hive::LocalMachine, "Software\\Old");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(reg::machineStorePath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "DROP TRIGGER key_access_list_goes_with_its_key; DROP TABLE key_access_lists;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "0");
    EXPECT_EQ(reg::keyAccessList(reg::Hive::LocalMachine, "Software\\Old"), sec::AccessList::unrestricted());
    EXPECT_EQ(reg::readValue(reg::Hive::LocalMachine, "Software\\Old", "V")->asString(), "1");
    ASSERT_NE(reg::openRegistryKeySecurity("HKLM\\Software\\Old"), nullptr);

    sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
    reg::setKeyAccessList(reg::Hive::LocalMachine, "Software\\Old", sec::AccessList::denyingEverybody());
    EXPECT_EQ(reg::keyAccessList(reg::Hive::LocalMachine, "Software\\Old"), sec::AccessList::denyingEverybody());
}

TEST_F(KeyAccessTest, EveryRootSpellingReachesTheSameKey) {
    createKeyWithValue(reg::Hive::LocalMachine, "SOFTWARE\\X");
    createKeyWithValue(reg::Hive::LocalMachine, "SOFTWARE\\Classes\\X");
    createKeyWithValue(reg::Hive::CurrentUser, "Software\\X");
    createKeyWithValue(reg::Hive::Users, "S-1-5-18\\X");
    createKeyWithValue(reg::Hive::CurrentConfig, "System\\X");
    struct Case {
        std::vector<std::string> names;
        reg::Hive hive;
        std::string keyPath;
    };
    const Case cases[] = {
        {{"HKLM\\SOFTWARE\\X", "HKEY_LOCAL_MACHINE\\SOFTWARE\\X", "machine\\software\\x", "Local_Machine\\SOFTWARE\\X"},
         reg::Hive::LocalMachine, "SOFTWARE\\X"},
        {{"HKCU\\Software\\X", "HKEY_CURRENT_USER\\Software\\X", "USER\\Software\\X", "current_user\\software\\X"},
         reg::Hive::CurrentUser, "Software\\X"},
        {{"HKU\\S-1-5-18\\X", "HKEY_USERS\\S-1-5-18\\X", "users\\S-1-5-18\\X"}, reg::Hive::Users, "S-1-5-18\\X"},
        {{"HKCC\\System\\X", "HKEY_CURRENT_CONFIG\\System\\X", "CONFIG\\System\\X", "current_config\\System\\X"},
         reg::Hive::CurrentConfig, "System\\X"},
        {{"HKCR\\X", "HKEY_CLASSES_ROOT\\X", "CLASSES\\X", "classes_root\\X"}, reg::Hive::ClassesRoot, "X"},
    };
    for (const Case& c : cases) {
        std::uint32_t mask = 1;
        for (const std::string& name : c.names) {
            auto key = reg::openRegistryKeySecurity(name);
            ASSERT_NE(key, nullptr) << name;
            const auto list = sec::AccessList::of({{sec::everyone(), mask++, 0}});
            key->setAccessList(list);
            EXPECT_EQ(reg::keyAccessList(c.hive, c.keyPath), list) << name;
            for (const std::string& other : c.names) EXPECT_EQ(reg::openRegistryKeySecurity(other)->accessList(), list);
        }
    }
    EXPECT_EQ(reg::keyAccessList(reg::Hive::ClassesRoot, "X"), reg::keyAccessList(reg::Hive::LocalMachine, "SOFTWARE\\Classes\\X"));

    for (const char* name : {"HKLM\\SOFTWARE\\Missing", "HKEY_NOWHERE\\X", "HKEY_\\X", "LM\\SOFTWARE\\X", ""})
        EXPECT_EQ(reg::openRegistryKeySecurity(name), nullptr) << name;
    EXPECT_NE(reg::openRegistryKeySecurity("HKLM"), nullptr) << "a hive's root key";
}

// What a process that is not root may do with keys of its own user store, by their lists. The
// child drops to the "nobody" account; its user store lives in the sandbox home named after it.
TEST_F(KeyAccessTest, ANonRootCallerIsHeldToTheKeysList) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a child process as another user";
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "needs the account \"nobody\"";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;

    const fs::path home = fs::path(sandbox_.root()) / "home" / "nobody";
    fs::create_directories(home);
    ASSERT_EQ(::chown(home.c_str(), uid, gid), 0);
    for (fs::path folder : {fs::path(sandbox_.folder()), fs::path(sandbox_.root()), home.parent_path()})
        fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);

    int results[2];
    ASSERT_EQ(::pipe(results), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(results[0]);
        std::string report;
        const auto attempt = [&](const std::string& step, const std::function<void()>& call) {
            try {
                call();
                report += step + ": done\n";
            } catch (const reg::RegistryError& error) {
                report += step + (error.kind() == reg::ErrorKind::AccessDenied ? ": denied: " : ": failed: ") +
                          error.what() + "\n";
            } catch (const std::exception& error) {
                report += step + ": failed: " + error.what() + "\n";
            }
        };
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(2);
        const std::string key = "Software\\Locked";
        const auto set = [&](const sec::AccessList& list) { reg::setKeyAccessList(reg::Hive::CurrentUser, key, list); };
        const auto write = [&] { reg::writeValue(reg::Hive::CurrentUser, key, "V", reg::Value::string("2")); };
        const auto read = [&] {
            if (reg::readValue(reg::Hive::CurrentUser, key, "V")->asString() != "1") throw std::runtime_error("wrong");
        };
        attempt("create", [&] { reg::writeValue(reg::Hive::CurrentUser, key, "V", reg::Value::string("1")); });
        attempt("restrict to read", [&] { set(sec::AccessList::of({everyoneReadInherited})); });
        attempt("read", read);
        attempt("list", [&] { reg::valueNames(reg::Hive::CurrentUser, key); });
        attempt("write", write);
        attempt("delete value", [&] { reg::deleteValue(reg::Hive::CurrentUser, key, "V"); });
        attempt("create subkey", [&] { reg::createKey(reg::Hive::CurrentUser, key + "\\Sub"); });
        attempt("delete key", [&] { reg::deleteKey(reg::Hive::CurrentUser, key); });
        attempt("deny everybody", [&] { set(sec::AccessList::denyingEverybody()); });
        attempt("read denied", read);
        attempt("group full", [&] {
            set(sec::AccessList::of({{sec::Account{sec::Account::Kind::Group, "", gid}, sec::masks::full, 0}}));
        });
        attempt("read by group", read);
        attempt("another user full", [&] { set(sec::AccessList::of({{sec::Account{sec::Account::Kind::User, "", 0}, sec::masks::full, 0}})); });
        attempt("write denied", write);
        attempt("remove the list", [&] { set(sec::AccessList::unrestricted()); });
        attempt("write again", write);
        ::_exit(::write(results[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 3);
    }
    ::close(results[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = ::read(results[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
    ::close(results[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

    const std::string locked = "HKEY_CURRENT_USER\\Software\\Locked";
    const std::string byList = " (the access list of " + locked + " does not allow it)\n";
    EXPECT_EQ(report, "create: done\n"
                      "restrict to read: done\n"
                      "read: done\n"
                      "list: done\n"
                      "write: denied: Access denied: cannot write " + locked + "\\V" + byList +
                      "delete value: denied: Access denied: cannot write " + locked + "\\V" + byList +
                      "create subkey: denied: Access denied: cannot write " + locked + "\\Sub" + byList +
                      "delete key: denied: Access denied: cannot write " + locked + byList +
                      "deny everybody: done\n"
                      "read denied: denied: Access denied: cannot read " + locked + byList +
                      "group full: done\n"
                      "read by group: done\n"
                      "another user full: done\n"
                      "write denied: denied: Access denied: cannot write " + locked + "\\V" + byList +
                      "remove the list: done\n"
                      "write again: done\n");
}

}  // namespace
