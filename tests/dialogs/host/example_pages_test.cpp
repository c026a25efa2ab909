// The example project's wizard, run from its own script and forms: every page it shows has its
// variables filled in.
#include <filesystem>
#include <regex>

#include "dialogs/actions/dialog_actions.h"
#include "platform/file_utils.h"
#include "platform/message_box.h"
#include "platform/temp_folder.h"
#include "platform/windows_path.h"
#include "script/executor/command_entries.h"
#include "script/executor/setup_database_reader.h"
#include "tests/dialogs/host/page_fixture.h"
#include "tests/support/script_builder.h"
#include "tools/kelpack/database_text.h"
#include "tools/kelpack/dialog_forms.h"
#include "tools/kelpack/project_file.h"
#include "tools/kelpack/script_file.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ScriptBuilder;

// Root of the example project, fixed at build time through EXAMPLE_PROJECT_FOLDER.
const fs::path exampleFolder = EXAMPLE_PROJECT_FOLDER;

// Converts the path to the Windows form the platform file layer takes, then reads the whole file.
std::string readNative(const fs::path& path) { return platform::readFile(platform::toWindowsPath(path.string())); }

// The texts of a page that still hold a $NAME$ reference, one "control: text" each.
std::vector<std::string> unexpandedTexts(const dialogs::TPoolTemplate& page) {
    // Matches a $NAME$ reference whose name starts with a letter or underscore, as an unexpanded
    // variable would appear.
    static const std::regex reference(R"(\$[A-Za-z_][A-Za-z0-9_]*\$)");
    std::vector<std::string> found;
    for (const dialogs::FormControl* control : page.components()) {
        // Both the items and the text of each control are checked, so list entries holding
        // references are caught too.
        std::vector<std::string> texts = control->items();
        texts.push_back(control->text());
        for (const std::string& text : texts)
            if (std::regex_search(text, reference)) found.push_back(control->name() + ": " + text);
    }
    return found;
}

class ExamplePages : public testsupport::PageFixture {};

TEST_F(ExamplePages, EveryWizardPageShowsItsVariablesFilledIn) {
    // The project file and the script are turned into database text, which is then parsed into the
    // setup database the run uses.
    const kelpack::ProjectFile project = kelpack::parseProjectFile(
        readNative(exampleFolder / "project.ini"), "project.ini", kelpack::ProjectKind::script);
    const std::string databaseText = kelpack::databaseText(
        kelpack::parseScriptFile(readNative(exampleFolder / "script.txt"), "script.txt"), project, "script.txt");
    const script::SetupDatabase database = script::parseSetupDatabase(databaseText);

    // The work folder holds the support files, the forms and their rules, as after start-up.
    const std::string workFolder = platform::tempFolder() + "kel1\\";
    platform::createFolderWithParents(workFolder);
    for (const auto& entry : fs::directory_iterator(exampleFolder / "support"))
        platform::writeFile(workFolder + entry.path().filename().string(), readNative(entry.path()));
    for (const kelpack::DialogForm& form : kelpack::convertDialogForms(exampleFolder / "forms")) {
        platform::writeFile(workFolder + form.name + ".dfm", form.binary);
        platform::writeFile(workFolder + form.name + ".dfm.kelf", form.rules);
    }
    // Each Display Dialog command gets its page preloaded, keyed by the command's index, with the
    // form named by its parameter 1.
    registry.initialize(workFolder);
    for (std::size_t i = 0; i < database.script.commandCount(); ++i)
        if (database.script.commandNames[i] == "Display Dialog")
            registry.preload(std::to_string(i), workFolder + script::parameterOf(database.script, i, 1) + ".dfm");

    // Next through every page (accepting the license), then Cancel on the last one.
    std::vector<std::string> pagesSeen;
    testsupport::PageRobot robot(registry);
    // Builds a step that records the page caption, expects no unexpanded reference on the page,
    // clicks the optional choice and then the button.
    const auto checkAndClick = [&pagesSeen](const std::string& button, const std::string& choice = {}) {
        return [&pagesSeen, button, choice](dialogs::TPoolTemplate& page) {
            pagesSeen.push_back(page.formControl().text());
            EXPECT_EQ(unexpandedTexts(page), std::vector<std::string>{}) << page.formControl().text();
            if (!choice.empty()) testsupport::click(testsupport::control(page, choice));
            testsupport::click(testsupport::control(page, button));
        };
    };
    robot.then(checkAndClick("NextButton"));
    // The second page needs AcceptRadio clicked before Next goes on.
    robot.then(checkAndClick("NextButton", "AcceptRadio"));
    robot.then(checkAndClick("NextButton"));
    robot.then(checkAndClick("NextButton"));
    robot.then(checkAndClick("CancelButton"));
    // Any message box raised during the run is answered yes at once instead of waiting for a user;
    // the presenter is reset after the run.
    platform::setMessageBoxPresenter([](unsigned long long, const std::string&, const std::string&, unsigned) {
        return platform::answer::yes;
    });

    script::ActionTable table;
    dialogs::registerDialogActions(table, &registry);
    ScriptBuilder::Options options;
    options.silent = false;
    // Only these two actions come from the dialog action table.
    options.extraHandlers = {{"Display Dialog", *table.find("Display Dialog")},
                             {"Hide Dialog", *table.find("Hide Dialog")}};
    // The run uses the database parsed above in place of the one the builder would make.
    options.editDatabase = [&database](script::SetupDatabase& run) { run = database; };
    const auto result = ScriptBuilder().run(sandbox, options);
    platform::setMessageBoxPresenter({});

    ASSERT_EQ(result.result.outcome, script::RunOutcome::Completed) << result.result.message;
    // idle() shows that every queued step was used.
    EXPECT_TRUE(robot.idle());
    EXPECT_EQ(pagesSeen.size(), 5u);
    ASSERT_FALSE(pagesSeen.empty());
    EXPECT_EQ(pagesSeen.front(), "Welcome - Hello Example Setup");
}

// The Finish page offers to start the installed program: a check box bound to RUNAPP, checked as
// the variable stands and writing the user's choice back.
TEST_F(ExamplePages, FinishPageBindsItsStartCheckBoxToRunapp) {
    // Only the finish form is written, into the fixture's own folder.
    for (const kelpack::DialogForm& form : kelpack::convertDialogForms(exampleFolder / "forms"))
        if (form.name == "finish") {
            platform::writeFile(folder + form.name + ".dfm", form.binary);
            platform::writeFile(folder + form.name + ".dfm.kelf", form.rules);
        }
    script::variables().define("TITLE", "Hello Example");
    // RUNAPP starts as TRUE, so the box must show checked; TITLE fills in the box's caption.
    script::variables().define("RUNAPP", "TRUE");
    load("0", "finish");
    dialogs::TPoolTemplate& page = display("0");

    dialogs::FormControl& start = testsupport::control(page, "RunCheck");
    EXPECT_TRUE(start.checked());
    EXPECT_EQ(start.text(), "&Start Hello Example now");
    // Clicking unchecks the box, and the page writes FALSE back to RUNAPP.
    testsupport::click(start);
    EXPECT_EQ(script::variables().get("RUNAPP"), "FALSE");
}

}  // namespace
