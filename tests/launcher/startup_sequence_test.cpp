#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "launcher/exit_codes.h"
#include "launcher/startup_sequence.h"
#include "package/messages.h"
#include "platform/file_utils.h"
#include "platform/temp_folder.h"
#include "script/actions/builtin_actions.h"
#include "script/executor/script_error.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/pe_image.h"
#include "tests/support/sandbox.h"
#include "tests/support/script_builder.h"

namespace fs = std::filesystem;

namespace {

// Remembers what the start-up asked of the dialog subsystem.
class RecordingDialogs : public dialogs::DialogStartup {
public:
    void initialize(const std::string& workFolder) override { calls.push_back("initialize " + workFolder); }
    unsigned long long preload(const std::string& key, const std::string& path) override {
        calls.push_back("preload " + key + " " + path);
        return 0;
    }
    std::vector<std::string> calls;
};

struct Outcome {
    int exitCode = -1;
    std::string err;
};

// A package folder C:\dist\ in the sandbox, run in-process through the start-up sequence.
class StartupSequence : public ::testing::Test {
protected:
    StartupSequence() {
        script::registerBuiltInActions(actions);
        actions.replace("Probe", [this](script::ActionContext& context) { probe(context); });
        actions.replace("Fail", [](script::ActionContext&) { throw script::ScriptError("boom"); });
    }
    ~StartupSequence() override { package::resetMessagesToBuiltIn(); }

    std::string dist(const std::string& name) const { return sandbox.root() + "/dist/" + name; }
    std::string temp(const std::string& name) const { return sandbox.temp() + "/" + name; }

    // The program file: a small PE image with the database appended (none for an empty text).
    void writeProgram(const std::string& name, const std::string& database) const {
        sandbox.writeFile(dist(name), pe_image::build({1, 0, 0, 0}) + database);
    }

    // A 7z archive made by the 7-Zip program from the given files.
    void writeArchive(const std::string& name, const std::map<std::string, std::string>& files) const {
        const std::string staging = sandbox.folder() + "/staging-" + name;
        for (const auto& [path, bytes] : files) sandbox.writeFile(staging + "/" + path, bytes);
        fs::create_directories(dist(""));
        const std::string command =
            "cd '" + staging + "' && 7zz a -bso0 -bsp0 '" + dist(name) + "' . > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The usual package: resources, installer package and the program with the script.
    void writePackage(const testsupport::ScriptBuilder& script, const std::string& base = "setup") const {
        writeArchive(base + ".res", {{"readme.txt", "read me"}, {"sub/inner.txt", "inner"}});
        sandbox.writeFile(dist(base + ".msi"), "installer package");
        writeProgram(base + ".exe", script.databaseText());
    }

    Outcome run(const std::string& programName, const std::vector<std::string>& arguments) {
        const script::ExecutorHooks hooks;
        testing::internal::CaptureStderr();
        Outcome outcome;
        outcome.exitCode = launcher::runStartupSequence({"C:\\dist\\" + programName, arguments},
                                                        {nullptr, dialogs, actions, hooks});
        outcome.err = testing::internal::GetCapturedStderr();
        return outcome;
    }

    std::set<std::string> tempEntries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(sandbox.temp())) names.insert(entry.path().filename().string());
        return names;
    }

    void probe(script::ActionContext& context) {
        for (const char* name : {"SUPPORTDIR", "EXEDIR", "TEMPDIR", "MSIFILE", "CMDLINE", "SILENT", "NAME"})
            if (context.variables().isDefined(name)) probed[name] = context.variables().get(name);
        probed["dataFolder"] = context.session().dataFolder;
        const std::string work = context.variables().get("SUPPORTDIR");
        for (const char* file : {"readme.txt", "sub\\inner.txt", "setup.msi", "my.setup.msi", "my.setup.msp"})
            if (platform::fileExists(work + file)) probed[std::string("has ") + file] = "yes";
    }

    testsupport::Sandbox sandbox;
    RecordingDialogs dialogs;
    script::ActionTable actions;
    std::map<std::string, std::string> probed;
};

TEST_F(StartupSequence, RunsTheScriptInANewWorkFolderAndRemovesItAfterwards) {
    testsupport::ScriptBuilder script;
    script.add("Set Variable", {"X", "1"});
    script.add("Display Dialog", {"Welcome", "", "FALSE", "", "", ""});
    script.addSwitchedOff("Display Dialog", {"Skipped", "", "FALSE", "", "", ""});
    script.add("Display Dialog", {"Finish", "", "FALSE", "", "", ""});
    script.add("Probe");
    writePackage(script);
    // A work folder of another run stays as it is.
    sandbox.writeFile(temp("kel1/other.txt"), "other run");

    const Outcome outcome = run("setup.exe", {"/s", "NAME=a=b"});
    EXPECT_EQ(outcome.exitCode, launcher::exit_code::completed) << outcome.err;
    EXPECT_EQ(outcome.err, "");

    const std::string tempFolder = platform::tempFolder();
    const std::string work = tempFolder + "kel2\\";
    EXPECT_EQ(probed["SUPPORTDIR"], work);
    EXPECT_EQ(probed["EXEDIR"], "C:\\dist\\");
    EXPECT_EQ(probed["TEMPDIR"], tempFolder);
    EXPECT_EQ(probed["MSIFILE"], work + "setup.msi");
    EXPECT_EQ(probed["CMDLINE"], "/s NAME=a=b");
    EXPECT_EQ(probed["SILENT"], "TRUE");
    EXPECT_EQ(probed["NAME"], "a=b");
    EXPECT_EQ(probed["dataFolder"], "C:\\dist\\data\\");
    EXPECT_EQ(probed["has readme.txt"], "yes");
    EXPECT_EQ(probed["has sub\\inner.txt"], "yes");
    EXPECT_EQ(probed["has setup.msi"], "yes");

    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"initialize " + work, "preload 1 " + work + "Welcome.dfm",
                                                        "preload 3 " + work + "Finish.dfm"}));
    EXPECT_EQ(tempEntries(), std::set<std::string>{"kel1"});
    EXPECT_TRUE(fs::exists(temp("kel1/other.txt")));
}

TEST_F(StartupSequence, OnlyAPatchBesideAProgramWithTwoDotsInItsName) {
    testsupport::ScriptBuilder script;
    script.add("Probe");
    writeArchive("my.setup.res", {{"readme.txt", "read me"}});
    sandbox.writeFile(dist("my.setup.msp"), "patch");
    writeProgram("my.setup.exe", script.databaseText());

    const Outcome outcome = run("my.setup.exe", {"/S"});
    EXPECT_EQ(outcome.exitCode, launcher::exit_code::completed) << outcome.err;
    EXPECT_EQ(probed["has my.setup.msp"], "yes");
    EXPECT_EQ(probed.count("has my.setup.msi"), 0u);
    EXPECT_EQ(probed["MSIFILE"], probed["SUPPORTDIR"] + "my.setup.msi");
    EXPECT_EQ(dialogs.calls.size(), 1u);  // initialised, nothing to pre-load
}

TEST_F(StartupSequence, StartUpMessagesEndTheRunWithExitCode1) {
    testsupport::ScriptBuilder script;
    script.add("Probe");
    const std::string database = script.databaseText();
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string message;
        std::set<std::string> leftInTemp;
    };
    const Case cases[] = {
        {"no appended database", [this] { writeProgram("setup.exe", ""); },
         "For internal use only", {}},
        {"no resource archive",
         [&] {
             sandbox.writeFile(dist("setup.msi"), "package");
             writeProgram("setup.exe", database);
         },
         package::message(2), {"kel1"}},
        {"damaged resource archive",
         [&] {
             sandbox.writeFile(dist("setup.res"), "7z? no, not really an archive");
             sandbox.writeFile(dist("setup.msi"), "package");
             writeProgram("setup.exe", database);
         },
         package::message(3), {"kel1"}},
        {"no installer package",
         [&] {
             writeArchive("setup.res", {{"readme.txt", "read me"}});
             writeProgram("setup.exe", database);
         },
         package::message(4), {"kel1"}},
        {"truncated database",
         [&] {
             writeArchive("setup.res", {{"readme.txt", "read me"}});
             sandbox.writeFile(dist("setup.msi"), "package");
             writeProgram("setup.exe", database.substr(0, database.size() / 2));
         },
         package::message(5) + package::message(4), {}},
        {"old common controls",
         [&] {
             sandbox.writeFile(sandbox.root() + "/usr/lib/corvanta/windows/system32/comctl32.dll",
                                 pe_image::build({4, 71, 0, 0}));
             writePackage(script);
         },
         package::message(1), {}},
    };
    for (const Case& c : cases) {
        probed.clear();
        fs::remove_all(sandbox.root() + "/dist");
        fs::remove_all(sandbox.root() + "/usr");
        for (const std::string& name : tempEntries()) fs::remove_all(temp(name));

        c.prepare();
        const Outcome outcome = run("setup.exe", {"/s"});
        EXPECT_EQ(outcome.exitCode, launcher::exit_code::startupFailed) << c.what;
        // kel.dll may say more about a failure on its own line.
        EXPECT_NE(outcome.err.find("kelstub: " + c.message), std::string::npos) << c.what << ": " << outcome.err;
        EXPECT_TRUE(probed.empty()) << c.what;
        EXPECT_EQ(tempEntries(), c.leftInTemp) << c.what;
    }
}

TEST_F(StartupSequence, CommonControlsFrom472OnPass) {
    for (const pe_image::Version version : {pe_image::Version{4, 72, 0, 0}, pe_image::Version{5, 0, 0, 0},
                                            pe_image::Version{6, 10, 0, 0}, pe_image::Version{3, 0, 0, 0}}) {
        sandbox.writeFile(sandbox.root() + "/usr/lib/corvanta/windows/system32/comctl32.dll", pe_image::build(version));
        writeProgram("setup.exe", "");
        const Outcome outcome = run("setup.exe", {"/s"});
        EXPECT_EQ(outcome.err, "kelstub: For internal use only (C:\\dist\\setup.exe)\n") << version.major;
    }
}

TEST_F(StartupSequence, ScriptOutcomesGiveTheirExitCodesAndTheWorkFolderGoes) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::vector<std::string>>> commands;
        int exitCode;
        std::string err;
    };
    const Case cases[] = {
        {"compile failure", {{"End", {}}}, launcher::exit_code::compileFailed,
         "kelstub: line 1: Too many END statements\n"},
        {"runtime error", {{"Set Variable", {"X", "1"}}, {"Fail", {}}}, launcher::exit_code::runtimeError,
         "kelstub: " + package::message(20) + " Line 2: boom\n"},
        {"parameter lookup past the end while compiling", {{"Display Dialog", {"Welcome"}}},
         launcher::exit_code::startupFailed,
         "kelstub: " + package::message(5)},
        {"Terminate Install", {{"Terminate Install", {}}, {"Fail", {}}}, launcher::exit_code::completed, ""},
    };
    for (const Case& c : cases) {
        testsupport::ScriptBuilder script;
        for (const auto& [name, parameters] : c.commands) script.add(name, parameters);
        writePackage(script);
        const Outcome outcome = run("setup.exe", {"/s"});
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.what << ": " << outcome.err;
        EXPECT_EQ(outcome.err.substr(0, c.err.size()), c.err) << c.what;
        EXPECT_TRUE(tempEntries().empty()) << c.what;
    }
}

TEST_F(StartupSequence, WithoutSilentModeMessagesAreErrorBoxesOfCorvanta) {
    testsupport::ScriptBuilder script;
    script.add("Probe");
    sandbox.writeFile(dist("setup.msi"), "package");
    writeProgram("setup.exe", script.databaseText());
    const MessageBoxRecorder recorder;
    const Outcome outcome = run("setup.exe", {});
    EXPECT_EQ(outcome.exitCode, launcher::exit_code::startupFailed);
    EXPECT_EQ(outcome.err, "");
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, package::message(2));
    EXPECT_EQ(recorder.boxes[0].caption, "Corvanta");
    EXPECT_EQ(recorder.boxes[0].flags, platform::mb::ok | platform::mb::iconError);
}

TEST_F(StartupSequence, TheLanguageFileIsTheAppendedDataOfKelDll) {
    testsupport::ScriptBuilder script;
    script.add("Probe");
    sandbox.writeFile(dist("setup.msi"), "package");
    writeProgram("setup.exe", script.databaseText());

    sandbox.writeFile(dist("kel.dll"), pe_image::build({1, 0, 0, 0}) + "Eins\r\nRessource fehlt\r\n");
    Outcome outcome = run("setup.exe", {"/s"});
    EXPECT_EQ(outcome.err.rfind("kelstub: Ressource fehlt", 0), 0u) << outcome.err;
    EXPECT_EQ(tempEntries(), std::set<std::string>{"kel1"});  // no lang.loc left behind

    // A kel.dll that cannot be read keeps the built-in texts.
    package::resetMessagesToBuiltIn();
    fs::remove(dist("kel.dll"));
    fs::create_directories(dist("kel.dll"));
    outcome = run("setup.exe", {"/s"});
    EXPECT_EQ(outcome.err.rfind("kelstub: " + package::message(2), 0), 0u) << outcome.err;
}

}  // namespace
