// Run values of the registry store get XDG autostart entries of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/registry/registry.h"
#include "tests/support/desktop_entry_reader.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;
namespace reg = platform::registry;

namespace {

constexpr const char* runKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class RunKeyMirror : public ::testing::Test {
protected:
    RunKeyMirror() { sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1"); }

    std::string userAutostart() const { return sandbox.home() + "/.config/autostart/"; }
    std::vector<std::string> entriesIn(const std::string& folder) const {
        std::vector<std::string> names;
        if (fs::exists(folder))
            for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static void writeRunValue(reg::Hive hive, const std::string& name, const std::string& command) {
        reg::writeValue(hive, runKey, name, reg::Value::string(command));
    }

    testsupport::Sandbox sandbox;
};

TEST_F(RunKeyMirror, ValueGetsAnEntryRunningItsCommandWithNativePaths) {
    writeRunValue(reg::Hive::CurrentUser, "Foo", "\"C:\\Program Files\\App\\app.exe\" /min C:\\Data\\x.txt \"two words\"");

    const auto entry = testsupport::readDesktopEntry(userAutostart() + "corvanta-run-foo.desktop");
    ASSERT_FALSE(entry.empty());
    const std::string program = sandbox.root() + "/Program Files/App/app.exe";
    EXPECT_EQ(testsupport::execArguments(entry.at("Exec")),
              (std::vector<std::string>{program, "/min", sandbox.root() + "/Data/x.txt", "two words"}));
    EXPECT_EQ(entry.at("TryExec"), program);
    EXPECT_EQ(entry.at("Type"), "Application");
    EXPECT_EQ(entry.at("Name"), "Foo");
    EXPECT_EQ(entry.at("X-Corvanta-Run-Value"), "HKCU\\Foo");

    // A new command replaces the entry's.
    writeRunValue(reg::Hive::CurrentUser, "FOO", "C:\\other.exe");
    EXPECT_EQ(testsupport::execArguments(testsupport::readDesktopEntry(userAutostart() + "corvanta-run-foo.desktop").at("Exec")),
              std::vector<std::string>{sandbox.root() + "/other.exe"});
}

// The setup writes its own path without quotes; blanks in it belong to the program as long as the
// text up to them names a file, as the system's process creation reads such a line.
TEST_F(RunKeyMirror, UnquotedProgramPathsKeepTheirBlanks) {
    const std::string program = sandbox.writeFile(sandbox.root() + "/Out Dir/My Setup.exe", "#!/bin/sh\n");
    sandbox.writeFile(sandbox.root() + "/Tools/tool.exe", "#!/bin/sh\n");
    const struct {
        std::string command;
        std::vector<std::string> expected;
    } cases[] = {
        {R"(c:\out dir\my setup.exe)", {program}},
        {R"(C:\Out Dir\My Setup.exe /resume C:\Out Dir)", {program, "/resume", sandbox.root() + "/Out", "Dir"}},
        {R"(C:\Out Dir\My Setup /x)", {program, "/x"}},
        {R"(C:\Tools\tool.exe C:\Out Dir\My Setup.exe)",
         {sandbox.root() + "/Tools/tool.exe", sandbox.root() + "/Out", R"(Dir\My)", "Setup.exe"}},
        {R"(C:\Missing Dir\x.exe /y)", {sandbox.root() + "/Missing", R"(Dir\x.exe)", "/y"}},
    };
    for (const auto& c : cases) {
        writeRunValue(reg::Hive::CurrentUser, "Resume", c.command);
        const auto entry = testsupport::readDesktopEntry(userAutostart() + "corvanta-run-resume.desktop");
        EXPECT_EQ(testsupport::execArguments(entry.at("Exec")), c.expected) << c.command;
    }
}

// Removing a value, the Run key or one of its parents removes our entries and nothing else: a
// foreign entry and a file of our name form without our marker stay.
TEST_F(RunKeyMirror, RemovalsTakeOnlyOurEntries) {
    const std::vector<std::string> foreign = {"corvanta-run-user.desktop", "other.desktop"};
    for (const std::string& name : foreign) sandbox.writeFile(userAutostart() + name, "[Desktop Entry]\nExec=x\n");
    writeRunValue(reg::Hive::CurrentUser, "One", "C:\\one.exe");
    writeRunValue(reg::Hive::CurrentUser, "Two", "C:\\two.exe");
    EXPECT_EQ(entriesIn(userAutostart()), (std::vector<std::string>{"corvanta-run-one.desktop", "corvanta-run-two.desktop",
                                                                    "corvanta-run-user.desktop", "other.desktop"}));

    reg::deleteValue(reg::Hive::CurrentUser, runKey, "one");
    EXPECT_EQ(entriesIn(userAutostart()), (std::vector<std::string>{"corvanta-run-two.desktop", "corvanta-run-user.desktop",
                                                                    "other.desktop"}));
    reg::deleteKey(reg::Hive::CurrentUser, "SOFTWARE\\Microsoft");
    EXPECT_EQ(entriesIn(userAutostart()), foreign);
}

TEST_F(RunKeyMirror, TransactionsMirrorOnlyWhatTheOutermostCommits) {
    {
        reg::Transaction rolledBack(reg::Hive::CurrentUser);
        writeRunValue(reg::Hive::CurrentUser, "Gone", "C:\\gone.exe");
    }
    EXPECT_EQ(entriesIn(userAutostart()), std::vector<std::string>{});

    {
        reg::Transaction outer(reg::Hive::CurrentUser);
        {
            reg::Transaction inner(reg::Hive::CurrentUser);
            writeRunValue(reg::Hive::CurrentUser, "Kept", "C:\\kept.exe");
            inner.commit();
        }
        EXPECT_EQ(entriesIn(userAutostart()), std::vector<std::string>{}) << "mirrored before the outermost commit";
        outer.commit();
    }
    EXPECT_EQ(entriesIn(userAutostart()), std::vector<std::string>{"corvanta-run-kept.desktop"});

    {
        reg::Transaction outer(reg::Hive::CurrentUser);
        {
            reg::Transaction inner(reg::Hive::CurrentUser);
            reg::deleteValue(reg::Hive::CurrentUser, runKey, "Kept");
            inner.commit();
        }
    }
    EXPECT_EQ(entriesIn(userAutostart()), std::vector<std::string>{"corvanta-run-kept.desktop"});
}

TEST_F(RunKeyMirror, MachineRunKeyLandsInTheSystemAutostartFolder) {
    writeRunValue(reg::Hive::LocalMachine, "Setup", "C:\\setup.exe");
    const auto entry = testsupport::readDesktopEntry(sandbox.root() + "/etc/xdg/autostart/corvanta-run-setup.desktop");
    ASSERT_FALSE(entry.empty());
    EXPECT_EQ(entry.at("X-Corvanta-Run-Value"), "HKLM\\Setup");
    EXPECT_EQ(entriesIn(userAutostart()), std::vector<std::string>{});
}

TEST_F(RunKeyMirror, ValueNamesAndKindsOfValues) {
    sandbox.setEnv("MIRROR_TEST_FOLDER", "C:\\Expanded");
    writeRunValue(reg::Hive::CurrentUser, "My App/2%", "C:\\app.exe");
    reg::writeValue(reg::Hive::CurrentUser, runKey, "Expand", reg::Value::expandString("%MIRROR_TEST_FOLDER%\\x.exe"));
    reg::writeValue(reg::Hive::CurrentUser, runKey, "Number", reg::Value::dword(1));
    writeRunValue(reg::Hive::CurrentUser, "Blank", "   ");
    // Another key under Run and a Run key elsewhere are no Run values.
    reg::writeValue(reg::Hive::CurrentUser, std::string(runKey) + "\\Sub", "Sub", reg::Value::string("C:\\sub.exe"));
    reg::writeValue(reg::Hive::CurrentUser, "Software\\Other\\Run", "Other", reg::Value::string("C:\\other.exe"));

    EXPECT_EQ(entriesIn(userAutostart()),
              (std::vector<std::string>{"corvanta-run-expand.desktop", "corvanta-run-my%20app%2F2%25.desktop"}));
    EXPECT_EQ(testsupport::readDesktopEntry(userAutostart() + "corvanta-run-expand.desktop").at("TryExec"),
              sandbox.root() + "/Expanded/x.exe");
    EXPECT_EQ(testsupport::readDesktopEntry(userAutostart() + "corvanta-run-my%20app%2F2%25.desktop").at("Name"), "My App/2%");
}

}  // namespace
