#include "platform/security/samba_shares.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/child_process.h"
#include "platform/platform_error.h"
#include "platform/security/share_acl_text.h"
#include "platform/windows_path.h"
#include "tests/support/local_port.h"
#include "tests/support/samba_config.h"
#include "tests/support/sandbox.h"

namespace platform::security {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint32_t inheritable = inheritToFilesAndFolders;

Account user(const char* name) { return *resolveAccount(name); }

TEST(ShareAclText, ListsBecomeTheTextNetTakesAndBack) {
    const Account daemon = user("daemon");
    const Account daemonGroup{Account::Kind::Group, "daemon", 1};
    struct Case {
        AccessList list;
        std::string text;
    };
    const Case cases[] = {
        {AccessList::unrestricted(), "S-1-1-0:f"},
        {AccessList::denyingEverybody(), "S-1-1-0:d"},
        {AccessList::of({{everyone(), masks::read, inheritable}}), "S-1-1-0:r"},
        {AccessList::of({{authenticatedUsers(), masks::full, inheritable}, {daemon, masks::read, inheritable},
                         {daemonGroup, 0, inheritable}}),
         "S-1-5-11:f,S-1-22-1-1:r,S-1-22-2-1:d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shareAclText(c.list), c.text);
        if (c.list.restricted()) {
            EXPECT_EQ(accessListOfShareAcl(c.text + ","), c.list) << c.text;
        }
    }
}

TEST(ShareAclText, NamesSambaShowsAreReadAndForeignAccountsRefused) {
    EXPECT_EQ(accessListOfShareAcl("Everyone:F,Unix User\\daemon:R,NT AUTHORITY\\Authenticated Users:D,"),
              AccessList::of({{everyone(), masks::full, inheritable},
                              {user("daemon"), masks::read, inheritable},
                              {authenticatedUsers(), 0, inheritable}}));
    // A denying Everyone beside other entries stays an entry: it still denies those after it.
    EXPECT_EQ(accessListOfShareAcl("S-1-1-0:D,S-1-22-1-1:F").entries().size(), 2u);
    for (const char* text : {"S-1-5-21-1-2-3-1001:R", "S-1-1-0:X", "S-1-1-0", "", "Unix Group\\no-such-group:R"})
        EXPECT_THROW(accessListOfShareAcl(text), PlatformError) << text;
}

TEST(SambaWithoutSetting, InsideASandboxThereAreNoShares) {
    testsupport::Sandbox sandbox;
    fs::create_directories(sandbox.root() + "/Data");
    EXPECT_FALSE(createShare("C:\\Data", "data", ""));
    EXPECT_EQ(openShareSecurity("data"), nullptr);
    EXPECT_FALSE(deleteShare("data"));
}

// Samba with its own configuration in the sandbox: user shares, its databases, and for smbd a port
// on 127.0.0.1.
class SambaShares : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "net usershare writes user shares only for root here";
        if (!findProgramOnPath("net")) GTEST_SKIP() << "Samba's net (samba-common-bin) is not installed";
        folder = sandbox.folder() + "/samba";
        port = testsupport::freePort();
        configFile = testsupport::writeSambaConfig(folder, port);
        sandbox.setEnv("CORVANTA_SAMBA_CONFIG", configFile);
        fs::create_directories(sandbox.root() + "/Data");
    }

    // The share as `net usershare info` shows it.
    std::string info(const std::string& name) const {
        return runProgram("net", {"-s", configFile, "usershare", "info", "--", name}).standardOutput;
    }
    std::string shareText(const std::string& name, const std::string& comment, const std::string& acl) const {
        return "[" + name + "]\npath=" + sandbox.root() + "/Data\ncomment=" + comment + "\nusershare_acl=" + acl +
               ",\nguest_ok=n\n\n";
    }

    testsupport::Sandbox sandbox;
    std::string folder, configFile;
    int port = 0;
};

TEST_F(SambaShares, CreatingTakesAFreeNameOnlyAndDeletingAnExistingShareOnly) {
    EXPECT_TRUE(createShare("C:\\Data", "data", "Team files"));
    EXPECT_EQ(info("data"), shareText("data", "Team files", "S-1-1-0:R"));

    EXPECT_FALSE(createShare("C:\\Data", "data", "Other"));
    EXPECT_FALSE(createShare("C:\\Data", "DATA", "Other"));
    EXPECT_EQ(info("data"), shareText("data", "Team files", "S-1-1-0:R"));

    EXPECT_FALSE(createShare("C:\\Missing", "missing", ""));
    EXPECT_FALSE(createShare("C:\\Data", "a*", ""));
    EXPECT_FALSE(createShare("C:\\Data", "two", "line\nbreak"));

    EXPECT_TRUE(deleteShare("data"));
    EXPECT_EQ(info("data"), "");
    EXPECT_FALSE(deleteShare("data"));
    EXPECT_EQ(openShareSecurity("data"), nullptr);
}

TEST_F(SambaShares, NamesAndRemarksLikeOptionsStayWhatTheyAre) {
    EXPECT_TRUE(createShare("C:\\Data", "-l", "-r"));
    EXPECT_EQ(info("-l"), shareText("-l", "-r", "S-1-1-0:R"));
    EXPECT_TRUE(deleteShare("-l"));
    EXPECT_EQ(info("-l"), "");
}

TEST_F(SambaShares, TheAccessListIsTheUserSharesAndTheRestStays) {
    ASSERT_TRUE(createShare("C:\\Data", "data", "Team files"));
    const auto share = openShareSecurity("data");
    ASSERT_TRUE(share);
    EXPECT_EQ(share->accessList(), AccessList::of({{everyone(), masks::read, inheritable}}));

    struct Case {
        std::function<void(AccessList&)> change;
        std::string acl;
    };
    const auto give = [](const Account& account, std::uint32_t mask) {
        return [=](AccessList& list) {
            list.removeEntriesOf(account);
            list.addAllowingEntry({account, mask, inheritable});
        };
    };
    const Case cases[] = {
        {give(everyone(), masks::full), "S-1-1-0:F"},
        {give(user("daemon"), masks::read), "S-1-1-0:F,S-1-22-1-1:R"},
        {give(user("daemon"), masks::full), "S-1-1-0:F,S-1-22-1-1:F"},
        {give(authenticatedUsers(), masks::read), "S-1-1-0:F,S-1-22-1-1:F,S-1-5-11:R"},
        {[](AccessList& list) { list.clear(); }, "S-1-1-0:D"},
        {give(Account{Account::Kind::Group, "users", 100}, masks::read), "S-1-22-2-100:R"},
        {[](AccessList& list) { list.remove(); }, "S-1-1-0:F"},
    };
    for (const Case& c : cases) {
        AccessList list = share->accessList();
        c.change(list);
        share->setAccessList(list);
        EXPECT_EQ(info("data"), shareText("data", "Team files", c.acl));
        if (list.restricted()) {
            EXPECT_EQ(share->accessList(), list) << c.acl;
        }
    }
}

// A Samba daemon the test starts in daemon mode (in the foreground smbd ends once its standard
// input closes); stopped by the pid it writes into the test's pid folder.
class SambaDaemon {
public:
    SambaDaemon(const std::string& program, std::vector<std::string> arguments, const std::string& openFolder,
                std::string pidFile)
        : pidFile_(std::move(pidFile)) {
        // Samba serves its IPC share from the temp folder, which the unprivileged user must enter.
        const ProgramResult started = runProgram(program, arguments, {.environment = {"TMPDIR=" + openFolder}});
        EXPECT_EQ(started.exit.exitCode, 0) << program << ": " << started.standardError;
    }
    ~SambaDaemon() {
        std::ifstream in(pidFile_);
        pid_t pid = 0;
        if (!(in >> pid) || pid <= 0 || ::kill(pid, SIGTERM) != 0) return;
        for (int tries = 0; tries < 250 && ::kill(pid, 0) == 0; ++tries) std::this_thread::sleep_for(20ms);
    }
    SambaDaemon(const SambaDaemon&) = delete;
    SambaDaemon& operator=(const SambaDaemon&) = delete;

private:
    std::string pidFile_;
};

TEST_F(SambaShares, SmbdListsTheShare) {
    const std::string smbd = "/usr/sbin/smbd", rpcDaemon = "/usr/libexec/samba/samba-dcerpcd";
    for (const std::string& program : {smbd, rpcDaemon})
        if (::access(program.c_str(), X_OK) != 0) GTEST_SKIP() << program << " is not installed";
    if (!findProgramOnPath("smbclient")) GTEST_SKIP() << "smbclient is not installed";
    ASSERT_TRUE(createShare("C:\\Data", "teamdata", "Team files"));

    // Anonymous sessions run as an unprivileged user, which must pass into the Samba folder.
    ::chmod(sandbox.folder().c_str(), 0711);
    const std::string openFolder = folder + "/open";
    fs::create_directories(openFolder);
    // The share list is served by Samba's RPC daemon, started here rather than on demand.
    const SambaDaemon rpc(rpcDaemon, {"--libexec-rpcds", "-D", "-s", configFile}, openFolder,
                          folder + "/pid/samba-dcerpcd.pid");
    const std::string pipeOfShareList = folder + "/ncalrpc/np/srvsvc";
    for (int tries = 0; tries < 250 && !fs::exists(pipeOfShareList); ++tries) std::this_thread::sleep_for(20ms);
    const SambaDaemon server(smbd, {"-D", "-s", configFile}, openFolder, folder + "/pid/smbd.pid");
    for (int tries = 0; tries < 250 && !testsupport::accepts(port); ++tries) std::this_thread::sleep_for(20ms);

    const ProgramResult listing =
        runProgram("smbclient", {"-N", "-s", configFile, "-p", std::to_string(port), "-L", "127.0.0.1"});
    EXPECT_NE(listing.standardOutput.find("teamdata        Disk      Team files"), std::string::npos)
        << listing.standardOutput << listing.standardError;
}

}  // namespace
}  // namespace platform::security
