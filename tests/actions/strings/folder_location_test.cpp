/*
 * Checks the Get Folder Location action, which stores in a variable the Windows-style folder for a
 * numeric code, either per user or for all users. Every check goes through the location helper,
 * which first fills FOLDER with a stale value, so an empty answer proves the action wrote the
 * empty text. The tests cover a fixed table of sandbox folders, the trailing backslash rule, and
 * codes read from registry values the test writes or from a web server found in the sandbox. The
 * fixture sets CORVANTA_MACHINE_STORE_WRITABLE before any test writes to the LocalMachine hive.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/registry/registry.h"
#include "platform/windows_path.h"
#include "script/executor/script_error.h"
#include "tests/actions/strings/string_action_fixture.h"
#include "tests/support/fake_web_server.h"

namespace {

using platform::registry::Hive;
using platform::registry::Value;

class FolderLocation : public StringActions {
protected:
    FolderLocation() { sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1"); }

    // Runs the action with the code as decimal text and the flag as TRUE or FALSE, then reads
    // FOLDER back.
    std::string location(int code, bool allUsers = false) {
        variables_.define("FOLDER", "stale");
        run("Get Folder Location", {"FOLDER", std::to_string(code), allUsers ? "TRUE" : "FALSE"});
        return get("FOLDER");
    }
};

TEST_F(FolderLocation, CodesSelectTheirPerUserAndAllUsersFolders) {
    const std::string home = platform::toWindowsPath(sandbox_.home()) + "\\";
    struct Case {
        int code;
        bool allUsers;
        std::string folder;
    };
    // Per-user folders lie under the sandbox home, converted to a Windows path that ends in a
    // backslash. Code 2 gives the same Documents folder in both modes. Codes 15, 17 and 19 switch
    // to fixed C: paths for all users, and code 19 per user is the home itself.
    const Case cases[] = {
        {2, false, home + "Documents\\"},
        {2, true, home + "Documents\\"},
        {15, false, home + ".local\\share\\"},
        {15, true, "C:\\var\\lib\\"},
        {17, false, home + "Desktop\\"},
        {17, true, "C:\\usr\\local\\share\\desktop\\"},
        {19, false, home},
        {19, true, "C:\\home\\"},
        {20, false, "C:\\opt\\"},
        {20, true, "C:\\opt\\common\\"},
        {23, false, "C:\\usr\\lib\\corvanta\\windows\\system32\\"},
        {25, true, "C:\\usr\\lib\\corvanta\\windows\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(location(c.code, c.allUsers), c.folder) << c.code << " " << c.allUsers;
}

TEST_F(FolderLocation, EveryResultEndsInABackslashAndUnknownCodesGiveNothing) {
    // Sweeps codes 0 to 27 in both modes. Any non-empty answer must end in a backslash, while
    // empty answers are allowed here and pinned down below.
    for (int code = 0; code <= 27; ++code)
        for (bool allUsers : {false, true}) {
            const std::string folder = location(code, allUsers);
            if (!folder.empty()) {
                EXPECT_EQ(folder.back(), '\\') << code;
            }
        }
    EXPECT_EQ(location(10), "");  // no CD-ROM drive
    EXPECT_EQ(location(28), "");
    EXPECT_EQ(location(-1), "");
    // A code that is not an integer raises a ScriptError rather than giving an empty result.
    EXPECT_THROW(run("Get Folder Location", {"FOLDER", "desktop", "FALSE"}), script::ScriptError);
}

TEST_F(FolderLocation, RegistryRulesReadTheirValues) {
    // With no registry values written, the registry-backed codes 9, 26 and 27 give the empty text.
    EXPECT_EQ(location(9), "");
    EXPECT_EQ(location(26), "");
    EXPECT_EQ(location(27), "");

    platform::registry::writeValue(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup", "BootDir",
                                   Value::string("D:"));
    // The stored value D: has no backslash, and the action appends one.
    EXPECT_EQ(location(9), "D:\\");

    platform::registry::writeValue(Hive::CurrentUser,
                                   "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "AppData",
                                   Value::string("C:\\home\\roaming"));
    // Code 26 joins the per-user AppData value with a fixed subfolder path and ends the result in
    // a backslash.
    EXPECT_EQ(location(26), "C:\\home\\roaming\\Microsoft\\Internet Explorer\\Quick Launch\\");
}

TEST_F(FolderLocation, WebRootFallsBackThroughTheVirtualRoots) {
    const char* roots = "SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters\\Virtual Roots";
    // A Virtual Roots entry holds a folder followed by comma-separated fields, and only the text
    // before the first comma becomes the folder. The '/,' entry is used until a '/' entry is
    // written, which then takes precedence.
    platform::registry::writeValue(Hive::LocalMachine, roots, "/,", Value::string("D:\\www,,1"));
    EXPECT_EQ(location(27), "D:\\www\\");
    platform::registry::writeValue(Hive::LocalMachine, roots, "/", Value::string("C:\\web,,201"));
    EXPECT_EQ(location(27), "C:\\web\\");
    platform::registry::writeValue(Hive::LocalMachine, "SOFTWARE\\Microsoft\\InetStp", "PathWWWRoot",
                                   Value::dword(7));  // no text: counts as empty
    EXPECT_EQ(location(27), "C:\\web\\");
    // Once PathWWWRoot holds text, here as an expandable string, it takes precedence over the
    // virtual roots.
    platform::registry::writeValue(Hive::LocalMachine, "SOFTWARE\\Microsoft\\InetStp", "PathWWWRoot",
                                   Value::expandString("C:\\inetpub\\wwwroot"));
    EXPECT_EQ(location(27), "C:\\inetpub\\wwwroot\\");
}

TEST_F(FolderLocation, WebRootIsTheFoundServersRootAndGoesWithIt) {
    // While the sandbox web server exists, code 27 reports its root. Clearing CORVANTA_WEB_SERVER
    // must make the answer empty again, so the answer has to follow the environment on each call.
    testsupport::FakeWebServer server(sandbox_);
    EXPECT_EQ(location(27), "C:\\var\\www\\html\\");
    sandbox_.setEnv("CORVANTA_WEB_SERVER", "");
    EXPECT_EQ(location(27), "") << "the record of a server no longer found is taken back";
}

}  // namespace
