#include "tests/e2e/setup_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "package/appended_data.h"
#include "platform/child_process.h"
#include "platform/registry/registry.h"
#include "platform/system_info.h"
#include "platform/windows_path.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace e2e {

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    const platform::ProgramResult result = platform::runProgram(program, arguments);
    return {result.exit.exitCode, result.standardOutput, result.standardError};
}

std::string toolPath(const std::string& name) {
    return (fs::path(platform::executablePathNative()).parent_path() / name).string();
}

std::string projectIni(const std::string& programName) {
    return "[Product]\n"
           "Name = " + programName + "\n"
           "Title = E2E Product\n"
           "ProductCode = {3E2E0001-0000-4000-8000-000000000001}\n"
           "RevisionCode = {3E2E0001-0000-4000-8000-000000000002}\n"
           "Publisher = E2E Publisher\n";
}

std::string writeProject(const std::string& folder, const Project& project) {
    fs::create_directories(folder);
    std::ofstream(folder + "/project.ini", std::ios::binary) << projectIni(project.name) << project.moreProjectIni;
    std::ofstream(folder + "/script.txt", std::ios::binary) << project.script;
    const auto write = [&](const fs::path& target, const std::string& content) {
        fs::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << content;
    };
    for (const auto& [path, content] : project.supportFiles) write(fs::path(folder) / "support" / path, content);
    for (const auto& [path, content] : project.projectFiles) write(fs::path(folder) / path, content);
    return folder;
}

ProgramRun pack(const std::string& projectFolder, const std::string& outputFolder) {
    return runProgram(toolPath("kelpack"), {projectFolder, outputFolder});
}

std::string installFilesCommand(const std::string& source, bool subfolders, const std::string& destination) {
    std::string command = "Install Files\n    " + source + "\n    " + (subfolders ? "TRUE" : "FALSE") + "\n    " +
                          destination + "\n";
    for (int i = 0; i < 9; ++i) command += "    FALSE\n";
    return command;
}

std::string reportScript(const std::vector<std::string>& variables, const std::string& reportPath) {
    std::string script;
    for (const auto& name : variables)
        script += "Write to Text File\n    " + reportPath + "\n    " + name + "=$" + name + "$\n    FALSE\n";
    return script;
}

std::map<std::string, std::string> readReport(const std::string& nativePath) {
    std::map<std::string, std::string> values;
    std::istringstream lines(readFile(nativePath));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

Package::Package(const testsupport::Sandbox& sandbox, const Project& project, const std::string& folderName)
    : name_(project.name), folder_(sandbox.folder() + "/" + folderName + "/package") {
    const std::string projectFolder = writeProject(sandbox.folder() + "/" + folderName + "/project", project);
    const ProgramRun built = pack(projectFolder, folder_);
    EXPECT_EQ(built.exitCode, 0) << built.errors;
}

ProgramRun Package::run(const std::vector<std::string>& arguments) const { return runProgram(program(), arguments); }

void Package::replaceAppendedData(const std::string& bytes) const {
    std::string image = readFile(program());
    image.resize(static_cast<std::size_t>(package::imageEnd(image)));
    image += bytes;
    std::ofstream(program(), std::ios::binary | std::ios::trunc) << image;
}

std::string readFile(const std::string& nativePath) { return testsupport::readNativeFile(nativePath); }

std::vector<std::string> folderEntries(const std::string& nativePath) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(nativePath, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> uninstallEntryValue(const char* name) {
    const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\E2E Product";
    for (const auto hive : {platform::registry::Hive::LocalMachine, platform::registry::Hive::CurrentUser})
        if (const auto value = platform::registry::readValue(hive, key, name)) return value->asString();
    return std::nullopt;
}

ProgramRun removeThroughUninstallEntry() {
    const auto modifyPath = uninstallEntryValue("ModifyPath");
    const auto program = modifyPath ? platform::toNativePath(*modifyPath) : std::nullopt;
    if (!program) {
        ADD_FAILURE() << "the product has no uninstall entry";
        return {};
    }
    return runProgram(*program, {"REMOVE=TRUE", "MODIFY=FALSE", "/s"});
}

}  // namespace e2e
