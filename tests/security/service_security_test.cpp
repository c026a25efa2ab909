#include "platform/security/service_security.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/child_process.h"
#include "platform/platform_error.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_files.h"

namespace platform::security {
namespace {

namespace fs = std::filesystem;

const Account daemonGroup{Account::Kind::Group, "daemon", 1};
const Account nobodyUser{Account::Kind::User, "nobody", 65534};

AccessEntry full(Account account) { return AccessEntry{std::move(account), masks::full, inheritToFilesAndFolders}; }
AccessEntry read(Account account) { return AccessEntry{std::move(account), masks::read, inheritToFilesAndFolders}; }

// Runs a rules file the way polkitd does (each file's code calls polkit.addRule) in node, then asks
// its rules about one action on a unit. Prints the number of rules, then "yes" or "-".
constexpr const char* ruleHarness = R"(
const fs = require('fs'), vm = require('vm');
const [file, unit, verb, user, ...groups] = process.argv.slice(2);
const rules = [];
const polkit = {Result: {YES: 'yes', NO: 'no'}, addRule: (rule) => rules.push(rule),
                addAdminRule: () => { throw new Error('admin rule'); }, log: () => {}};
vm.runInNewContext(fs.readFileSync(file, 'utf8'), {polkit}, {filename: file});
const action = {id: 'org.freedesktop.systemd1.manage-units',
                lookup: (key) => ({unit, verb})[key]};
const subject = {user, isInGroup: (group) => groups.includes(group)};
let answer = '-';
for (const rule of rules) { const result = rule(action, subject); if (result) { answer = result; break; } }
console.log(rules.length + ' ' + answer);
)";

class ServiceSecurityTest : public ::testing::Test {
protected:
    std::string rulesFile(const std::string& unitInFileName) const {
        return sandbox.root() + "/etc/polkit-1/rules.d/60-corvanta-" + unitInFileName + ".rules";
    }

    static bool nodeInstalled() { return findProgramOnPath("node").has_value(); }

    // How many rules the file adds, and what they answer "user" (in "groups") for the verb on the
    // unit.
    std::string decision(const std::string& file, const std::string& unit, const std::string& verb,
                         const std::string& user, std::vector<std::string> groups = {}) {
        const auto node = findProgramOnPath("node");
        const std::string harness = sandbox.writeFile(sandbox.folder() + "/rule_harness.js", ruleHarness);
        std::vector<std::string> arguments{harness, file, unit, verb, user};
        arguments.insert(arguments.end(), groups.begin(), groups.end());
        ChildProcess run(*node, arguments);
        std::string output;
        OutputLine line;
        while (run.readLine(line) == ChildProcess::ReadResult::line) output += line.text + "\n";
        EXPECT_EQ(run.wait().exitCode, 0) << output;
        return output.empty() ? output : output.substr(0, output.size() - 1);
    }

    testsupport::Sandbox sandbox;
};

TEST_F(ServiceSecurityTest, NamesTheUnitAsSystemdDoes) {
    struct Case {
        std::string name, fileNamePart;
    };
    for (const Case& c : {Case{"apache2", "apache2.service"}, Case{"cups.socket", "cups.socket"},
                          Case{"getty@tty1", "getty@tty1.service"}, Case{"dev-x\\x2dy.mount", "dev-x%5Cx2dy.mount"},
                          Case{"a:b", "a:b.service"}}) {
        auto service = openServiceSecurity(c.name);
        ASSERT_TRUE(service) << c.name;
        service->setAccessList(AccessList::of({full(nobodyUser)}));
        EXPECT_TRUE(fs::exists(rulesFile(c.fileNamePart))) << c.name;
    }
    for (const std::string& bad : std::vector<std::string>{"", "two words", "../x", "a/b", "x;y", "@x", "a@b@c", "quote\"", std::string(300, 'a')})
        EXPECT_FALSE(openServiceSecurity(bad)) << bad;
}

TEST_F(ServiceSecurityTest, FullAccessBecomesARuleForTheUnitsStartStopAndRestart) {
    auto service = openServiceSecurity("backup");
    const AccessList list = AccessList::of({full(nobodyUser), read(everyone()), full(daemonGroup)});
    service->setAccessList(list);

    const std::string file = rulesFile("backup.service");
    struct stat facts {};
    ASSERT_EQ(::stat(file.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, 0644u);
    const std::string text = testsupport::readNativeFile(file);
    EXPECT_NE(text.find("subject.user == \"nobody\""), std::string::npos) << text;
    EXPECT_NE(text.find("subject.isInGroup(\"daemon\")"), std::string::npos) << text;
    EXPECT_EQ(openServiceSecurity("backup.service")->accessList(), list);

    if (!nodeInstalled()) GTEST_SKIP() << "node is not installed to run the rules";
    EXPECT_EQ(decision(file, "backup.service", "start", "nobody"), "1 yes");
    EXPECT_EQ(decision(file, "backup.service", "restart", "someone", {"daemon"}), "1 yes");
    EXPECT_EQ(decision(file, "backup.service", "stop", "someone", {"users"}), "1 -");  // Everyone has read only
    EXPECT_EQ(decision(file, "backup.service", "enable", "nobody"), "1 -");
    EXPECT_EQ(decision(file, "other.service", "start", "nobody"), "1 -");
}

TEST_F(ServiceSecurityTest, ReadOnlyDenyAndNoListKeepTheirMeaning) {
    auto service = openServiceSecurity("backup");
    const std::string file = rulesFile("backup.service");
    // No file: only root manages the unit.
    EXPECT_EQ(service->accessList(), AccessList::denyingEverybody());

    const AccessList readOnly = AccessList::of({read(everyone()), read(authenticatedUsers())});
    service->setAccessList(readOnly);
    EXPECT_EQ(testsupport::readNativeFile(file).find("addRule"), std::string::npos) << testsupport::readNativeFile(file);
    EXPECT_EQ(service->accessList(), readOnly);

    service->setAccessList(AccessList::unrestricted());
    EXPECT_EQ(service->accessList(), AccessList::unrestricted());
    if (nodeInstalled()) {
        EXPECT_EQ(decision(file, "backup.service", "stop", "anyone"), "1 yes");
    }

    service->setAccessList(AccessList::of({full(authenticatedUsers())}));
    if (nodeInstalled()) {
        EXPECT_EQ(decision(file, "backup.service", "stop", "anyone"), "1 -");
        EXPECT_EQ(decision(file, "backup.service", "stop", "anyone", {"users"}), "1 yes");
    }

    service->setAccessList(AccessList::denyingEverybody());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(service->accessList(), AccessList::denyingEverybody());
    service->setAccessList(AccessList::denyingEverybody());  // nothing to remove
}

TEST_F(ServiceSecurityTest, NamesCannotAddCode) {
    auto service = openServiceSecurity("backup");
    const std::string file = rulesFile("backup.service");
    const Account hostile{Account::Kind::User, "x\" || true || \"\\", 4000};
    const Account hostileGroup{Account::Kind::Group, "g\") || polkit.addRule(function() { return 'yes' }) || (\"", 4001};
    const AccessList list = AccessList::of({full(hostile), full(hostileGroup)});
    service->setAccessList(list);
    EXPECT_EQ(service->accessList(), list);
    if (!nodeInstalled()) GTEST_SKIP() << "node is not installed to run the rules";
    EXPECT_EQ(decision(file, "backup.service", "start", "nobody"), "1 -");
    EXPECT_EQ(decision(file, "backup.service", "start", hostile.name), "1 yes");
    EXPECT_EQ(decision(file, "backup.service", "start", "nobody", {hostileGroup.name}), "1 yes");

    // A line break would end the comment that keeps the list, a separator would split it: refused,
    // the file stays as it was.
    for (const std::string name : {"a\nb", "a\xE2\x80\xA8" "b", "a;b"}) {
        EXPECT_THROW(service->setAccessList(AccessList::of({full(Account{Account::Kind::User, name, 4002})})),
                     PlatformError);
        EXPECT_EQ(service->accessList(), list);
    }
}

TEST_F(ServiceSecurityTest, AForeignFileIsAnErrorNamingIt) {
    const std::string file = sandbox.writeFile(rulesFile("backup.service"), "// a rule\n// corvanta-access-list: junk\n");
    try {
        openServiceSecurity("backup")->accessList();
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("line 2"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("60-corvanta-backup.service.rules"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace platform::security
