// "Set Access Control", "Create Share" and "Delete Share" through their handlers: the entries the
// access list ends with for each choice of accounts and levels, which object kind is used, and the
// silent failures. The registry key keeps the list as written (masks and inheritance flags
// included), so it shows what the action asked for; the file and share kinds show that the list
// reaches their services.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/key_access.h"
#include "platform/security/file_security.h"
#include "script/actions/builtin_actions.h"
#include "tests/support/action_runner.h"
#include "tests/support/sandbox.h"

namespace {

namespace registry = platform::registry;
namespace security = platform::security;
using security::AccessEntry;
using security::AccessList;

constexpr const char* keyPath = "SOFTWARE\\Corvanta Test";

// The parameters of "Set Access Control", all flags false.
struct AccessParameters {
    std::string object = "HKLM\\SOFTWARE\\Corvanta Test";
    std::string everyone = "FALSE", currentUser = "FALSE", authenticated = "FALSE", named = "FALSE", account = "";
    std::string read = "FALSE", full = "FALSE", changeEntries = "TRUE", denyAll = "FALSE", allowAll = "FALSE";
    std::string file = "FALSE", share = "FALSE", key = "TRUE", service = "FALSE", printer = "FALSE";
    std::vector<std::string> lines() const {
        return {object, everyone, currentUser, authenticated, named, account, read, full,
                changeEntries, denyAll, allowAll, file, share, key, service, printer};
    }
};

AccessEntry entry(security::Account account, std::uint32_t mask) {
    return AccessEntry{std::move(account), mask, security::inheritToFilesAndFolders};
}

class SetAccessControl : public ::testing::Test, public testsupport::ActionRunner {
protected:
    SetAccessControl() : ActionRunner(script::registerSecurityActions) {
        sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
        registry::createKey(registry::Hive::LocalMachine, keyPath);
    }

    void setAccess(const AccessParameters& parameters) { run("Set Access Control", parameters.lines()); }
    static AccessList keyList() { return registry::keyAccessList(registry::Hive::LocalMachine, keyPath); }
    static void startWith(const AccessList& list) {
        registry::setKeyAccessList(registry::Hive::LocalMachine, keyPath, list);
    }

    testsupport::Sandbox sandbox_;
};

TEST_F(SetAccessControl, TheChosenAccountsEndWithTheAskedLevel) {
    const security::Account daemon = *security::resolveAccount("daemon");
    const AccessList earlier = AccessList::of({entry(security::everyone(), 0), entry(daemon, security::masks::read)});
    struct Case {
        const char* what;
        AccessParameters parameters;
        AccessList expected;
    };
    const Case cases[] = {
        {"Everyone read replaces its earlier denying entry",
         {.everyone = "TRUE", .read = "TRUE"},
         AccessList::of({entry(daemon, security::masks::read), entry(security::everyone(), security::masks::read)})},
        {"read and full leave full only",
         {.everyone = "TRUE", .read = "TRUE", .full = "TRUE"},
         AccessList::of({entry(daemon, security::masks::read), entry(security::everyone(), security::masks::full)})},
        {"accounts in the order Everyone, current user, Authenticated Users, named",
         {.everyone = "-1", .currentUser = "true", .authenticated = "TRUE", .named = "TRUE", .account = "daemon",
          .full = "TRUE"},
         AccessList::of({entry(security::everyone(), security::masks::full),
                         entry(security::currentUser(), security::masks::full),
                         entry(security::authenticatedUsers(), security::masks::full),
                         entry(daemon, security::masks::full)})},
        {"an account that does not resolve changes nothing for it",
         {.everyone = "TRUE", .named = "TRUE", .account = "no-such-account-x", .full = "TRUE"},
         AccessList::of({entry(daemon, security::masks::read), entry(security::everyone(), security::masks::full)})},
        {"deny everybody", {.changeEntries = "FALSE", .denyAll = "TRUE", .allowAll = "TRUE"},
         AccessList::denyingEverybody()},
        {"allow everybody", {.changeEntries = "FALSE", .allowAll = "TRUE"}, AccessList::unrestricted()},
        {"neither changes nothing", {.changeEntries = "FALSE"}, earlier},
    };
    for (const Case& c : cases) {
        startWith(earlier);
        setAccess(c.parameters);
        EXPECT_EQ(keyList(), c.expected) << c.what;
    }
}

// Outside the NT family the masks are the old ones, and Authenticated Users are all users.
TEST_F(SetAccessControl, SystemsOutsideTheNtFamilyGetTheirOwnMasks) {
    sandbox_.setEnv("CORVANTA_WINDOWS_VERSION", "4.10");
    setAccess({.everyone = "TRUE", .read = "TRUE"});
    EXPECT_EQ(keyList(), AccessList::of({entry(security::everyone(), security::masks::readLegacy)}));
    setAccess({.authenticated = "TRUE", .full = "TRUE"});
    EXPECT_EQ(keyList(), AccessList::of({entry(security::everyone(), security::masks::fullLegacy)}));
}

// A command that changes nothing writes nothing: a folder nobody but its owner and group may use
// reads as an empty list, and writing that back would take their rights too.
TEST_F(SetAccessControl, AListLeftAsItWasIsNotWritten) {
    const std::string folder = sandbox_.root() + "/Private";
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0750);
    const AccessParameters unchanged[] = {
        {.object = "C:\\Private", .named = "TRUE", .account = "no-such-account-x", .read = "TRUE", .key = "FALSE"},
        {.object = "C:\\Private", .everyone = "TRUE", .key = "FALSE"},
    };
    for (AccessParameters parameters : unchanged) {
        parameters.file = "TRUE";
        setAccess(parameters);
        EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms(0750));
    }
}

// The object name is read in path form, and of several kind flags the last one counts: here the
// registry key, though the name is also a folder's.
TEST_F(SetAccessControl, TheLastKindSetNamesTheObject) {
    variables_.define("KEY", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvanta Test");
    setAccess({.object = "$KEY$", .everyone = "TRUE", .read = "TRUE", .file = "TRUE"});
    EXPECT_EQ(keyList(), AccessList::of({entry(security::everyone(), security::masks::read)}));

    sandbox_.writeFile(sandbox_.root() + "/data/readme.txt", "text");
    setAccess({.object = "C:\\data", .everyone = "TRUE", .full = "TRUE", .file = "TRUE", .key = "FALSE"});
    const auto folder = security::openFileSecurity("C:\\data");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->accessList().levelOf(security::everyone()), security::AccessLevel::Full);
}

TEST_F(SetAccessControl, FailuresPassSilently) {
    variables_.define("LASTERROR", "0");
    const AccessParameters silent[] = {
        {.object = "HKLM\\SOFTWARE\\Missing", .everyone = "TRUE", .read = "TRUE"},
        {.object = "HKXX\\SOFTWARE\\Corvanta Test", .everyone = "TRUE", .read = "TRUE"},
        {.object = "C:\\missing", .everyone = "TRUE", .read = "TRUE", .file = "TRUE", .key = "FALSE"},
        {.everyone = "TRUE", .read = "TRUE", .key = "FALSE"},  // no kind at all
        {.object = "No Such Share", .everyone = "TRUE", .read = "TRUE", .share = "TRUE", .key = "FALSE"},
        {.object = "no-such-unit@@", .everyone = "TRUE", .full = "TRUE", .key = "FALSE", .service = "TRUE"},
        {.object = "No Printer", .everyone = "TRUE", .full = "TRUE", .key = "FALSE", .printer = "TRUE"},
    };
    for (const AccessParameters& parameters : silent) {
        EXPECT_NO_THROW(setAccess(parameters)) << parameters.object;
        EXPECT_EQ(keyList(), AccessList::unrestricted()) << parameters.object;
    }
    EXPECT_EQ(get("LASTERROR"), "0");
    // Without a Samba setting a sandbox has no shares: both share actions do nothing.
    EXPECT_NO_THROW(run("Create Share", {"C:\\", "Data", "remark"}));
    EXPECT_NO_THROW(run("Delete Share", {"Data"}));
}

}  // namespace
