#include "tests/support/script_builder.h"

#include <cstdio>
#include <stdexcept>

#include "package/command_line.h"
#include "platform/file_utils.h"
#include "platform/temp_folder.h"
#include "script/actions/builtin_actions.h"
#include "script/executor/setup_database_reader.h"

namespace testsupport {
namespace {

constexpr const char* lineEnd = "\r\n";
constexpr const char* programPath = "C:\\dist\\setup.exe";

void appendList(std::string& text, const std::vector<std::string>& entries) {
    for (const auto& entry : entries) text += entry + lineEnd;
    text += std::string("$") + lineEnd;
}

void appendValue(std::string& text, const std::string& value) { text += value + lineEnd; }

// A line "$" would end its list early; a line break would split the entry.
void checkListEntry(const std::string& entry, const std::string& what) {
    if (entry == "$" || entry.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("ScriptBuilder: " + what + " \"" + entry + "\" cannot be written as a database line");
}

}  // namespace

std::size_t ScriptBuilder::add(const std::string& name, const std::vector<std::string>& parameters) {
    commands_.push_back({name, parameters, false, ""});
    return commands_.size() - 1;
}

std::size_t ScriptBuilder::addSwitchedOff(const std::string& name, const std::vector<std::string>& parameters) {
    commands_.push_back({name, parameters, true, ""});
    return commands_.size() - 1;
}

std::string ScriptBuilder::identifier(std::size_t index) const {
    char text[40];
    std::snprintf(text, sizeof text, "{5C0E7A11-0000-4000-8000-%012zX}", index + 1);
    return text;
}

std::string ScriptBuilder::databaseText() const {
    std::vector<std::string> names, identifiers, parameters, flags, media;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Command& command = commands_[i];
        checkListEntry(command.name, "command name");
        names.push_back(command.name);
        identifiers.push_back(identifier(i));
        if (!command.parameters.empty()) {
            parameters.push_back(identifier(i));
            for (const auto& parameter : command.parameters) {
                checkListEntry(parameter, "parameter");
                parameters.push_back(parameter);
            }
        }
        flags.push_back(command.switchedOff ? "C" : "");
        media.push_back(command.mediaFolder);
    }

    std::string text;
    appendList(text, names);
    appendList(text, identifiers);
    appendList(text, parameters);
    appendList(text, flags);
    appendValue(text, productCode);
    appendValue(text, title);
    appendList(text, pluginActions);
    appendValue(text, publisher);
    appendValue(text, "");  // contact
    appendValue(text, "");  // help link
    appendValue(text, "");  // update link
    appendValue(text, "");  // comments
    appendList(text, media);
    appendValue(text, std::to_string(mediaMode));
    appendList(text, componentSizes);
    appendValue(text, revisionCode);
    appendList(text, {});  // media files
    return text;
}

RunFolders makeRunFolders() {
    RunFolders folders{platform::tempFolder(), {}};
    folders.work = folders.temp + "kel1\\";
    if (!platform::createFolderWithParents(folders.work))
        throw std::runtime_error("cannot create the work folder " + folders.work);
    return folders;
}

script::RunEnvironment setupProgramEnvironment(const RunFolders& folders) {
    script::RunEnvironment environment;
    environment.exeFile = programPath;
    environment.exeFolder = "C:\\dist\\";
    environment.exeFileName = "setup.exe";
    environment.exeBaseName = "setup";
    environment.tempFolder = folders.temp;
    environment.workFolder = folders.work;
    return environment;
}

ScriptBuilder::Run ScriptBuilder::run(const Sandbox&, const Options& options) const {
    script::SetupDatabase database = script::parseSetupDatabase(databaseText());
    if (options.editDatabase) options.editDatabase(database);

    std::vector<std::string> argv = {programPath};
    argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
    const package::CommandLine commandLine =
        package::parseCommandLine(options.arguments, package::rawCommandLine(argv));

    const RunFolders folders = makeRunFolders();
    const std::string packagePath = folders.work + "setup.msi";
    if (options.withInstallerPackage) platform::writeFile(packagePath, "placeholder installer package");

    script::Session session{database, setupProgramEnvironment(folders), commandLine.mediaOverride,
                            commandLine.assignments, packagePath, {}};
    script::RunEnvironment& environment = session.environment;
    environment.argumentText = commandLine.argumentText;
    environment.silent = options.silent || commandLine.silent;
    environment.logPath = commandLine.logPath;
    environment.sfxPath = commandLine.sfxPath;
    session.dataFolder = environment.exeFolder + "data\\";

    script::ActionTable actions;
    script::registerBuiltInActions(actions);
    for (const auto& [name, handler] : options.extraHandlers) actions.replace(name, handler);

    const script::RunResult result = script::runScript(session, actions, options.hooks);
    return {result, script::variables(), folders.work};
}

}  // namespace testsupport
