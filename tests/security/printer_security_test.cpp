#include "platform/security/printer_security.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/security/cups_test_server.h"
#include "tests/support/local_port.h"
#include "tests/support/sandbox.h"

namespace platform::security {
namespace {

using Names = std::vector<std::string>;

const Account nobodyUser{Account::Kind::User, "nobody", 65534};
const Account daemonGroup{Account::Kind::Group, "daemon", 1};

TEST(PrinterSecurity, ASandboxReachesNoCupsButTheOneItNames) {
    testsupport::Sandbox sandbox;
    EXPECT_FALSE(openPrinterSecurity("Office"));
    sandbox.setEnv("CUPS_SERVER", "127.0.0.1:" + std::to_string(testsupport::freePort()));
    EXPECT_FALSE(openPrinterSecurity("Office"));  // nothing answers there
}

class PrinterSecurityTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "the test's own cupsd needs root";
        if (!securitytest::CupsTestServer::program()) GTEST_SKIP() << "cupsd is not installed";
        cups = std::make_unique<securitytest::CupsTestServer>(sandbox);
        cups->addFilePrinter("Office");
    }

    testsupport::Sandbox sandbox;
    std::unique_ptr<securitytest::CupsTestServer> cups;
};

TEST_F(PrinterSecurityTest, OnlyAnExistingQueueOpens) {
    EXPECT_TRUE(openPrinterSecurity("Office"));
    EXPECT_FALSE(openPrinterSecurity("Missing"));
    EXPECT_FALSE(openPrinterSecurity("Office/../x"));
    EXPECT_FALSE(openPrinterSecurity(""));
}

TEST_F(PrinterSecurityTest, EntriesBecomeTheAllowedUsers) {
    auto printer = openPrinterSecurity("Office");
    ASSERT_TRUE(printer);
    const AccessEntry printerManage{nobodyUser, masks::printerManage, 0};
    const AccessEntry printerDocuments{nobodyUser, masks::printerDocuments, inheritToDocumentsOnly};
    const AccessEntry groupRead{daemonGroup, masks::read, inheritToFilesAndFolders};
    const AccessEntry loggedIn{authenticatedUsers(), masks::printerRead, 0};
    // A queue everybody may print to reads as Everyone's entry.
    const AccessList everybodyPrints = AccessList::of({{everyone(), masks::printerRead, 0}});
    // CUPS keeps the names sorted.
    struct Case {
        const char* what;
        AccessList list;
        Names allowed;
        AccessList readBack;
        bool nobodyPrints;
    };
    const Case cases[] = {
        {"full (the two printer entries)", AccessList::of({printerManage, printerDocuments}), {"nobody"},
         AccessList::of({{nobodyUser, masks::printerRead, 0}}), true},
        {"read for a group", AccessList::of({groupRead}), {"@daemon"},
         AccessList::of({{daemonGroup, masks::printerRead, 0}}), false},
        {"authenticated users", AccessList::of({loggedIn, groupRead}), {"@daemon", "@users"},
         AccessList::of({{daemonGroup, masks::printerRead, 0}, loggedIn}), false},
        {"deny everybody", AccessList::denyingEverybody(), {"no:one"}, AccessList::denyingEverybody(), false},
        {"Everyone", AccessList::of({{everyone(), masks::printerRead, 0}, groupRead}), {}, everybodyPrints, true},
        {"no list", AccessList::unrestricted(), {}, everybodyPrints, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printer->setAccessList(c.list);
        const Names allowed = cups->allowedUsers("Office");
        // CUPS shows an unrestricted queue as allowing "all" or with no allowed list at all.
        EXPECT_EQ(allowed == Names{"all"} ? Names{} : allowed, c.allowed);
        EXPECT_EQ(openPrinterSecurity("Office")->accessList(), c.readBack);
        EXPECT_EQ(cups->acceptsJobFrom("Office", "nobody"), c.nobodyPrints);
    }
}

TEST_F(PrinterSecurityTest, AnAdministratorsListReadsBackWithoutLosingNames) {
    cups->lpadmin({"-p", "Office", "-u", "allow:ghost,@ghosts,nobody"});
    auto printer = openPrinterSecurity("Office");
    AccessList list = printer->accessList();
    ASSERT_EQ(list.entries().size(), 3u);
    EXPECT_EQ(list.entries()[2].account, nobodyUser);
    list.removeEntriesOf(nobodyUser);
    printer->setAccessList(list);
    EXPECT_EQ(cups->allowedUsers("Office"), (Names{"@ghosts", "ghost"}));

    // A denied list lets everybody else print: as near as an access list comes, Everyone's entry; an
    // account given access then joins everybody else.
    cups->lpadmin({"-p", "Office", "-u", "deny:nobody"});
    list = printer->accessList();
    EXPECT_EQ(list, AccessList::of({{everyone(), masks::printerRead, 0}}));
    list.addAllowingEntry({nobodyUser, masks::printerRead, 0});
    printer->setAccessList(list);
    EXPECT_TRUE(cups->acceptsJobFrom("Office", "daemon"));
}

}  // namespace
}  // namespace platform::security
