#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/sandbox.h"

// Real setup packages in a test: a project written into the sandbox, built with kelpack, and its
// setup program run as the end user would start it. The programs are the ones beside the test
// program (build/bin).
namespace e2e {

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Runs a program (native path) with the sandbox's environment and waits for it.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments);
// A program beside the test program: kelpack, kelstub, kel.dll.
std::string toolPath(const std::string& name);

struct Project {
    std::string name = "setup";  // [Product] Name: the package holds <name>.exe
    std::string script;          // script.txt
    std::map<std::string, std::string> supportFiles;  // path below support/ -> content
    std::string moreProjectIni;  // sections after [Product], e.g. "[Component Sizes]\n..."
    std::map<std::string, std::string> projectFiles;  // any other path below the project -> content
};

// project.ini of a project with fixed codes, title "E2E Product".
std::string projectIni(const std::string& programName);

// Writes the project into folder/ and returns that folder (native).
std::string writeProject(const std::string& folder, const Project& project);
// kelpack <project> <output>
ProgramRun pack(const std::string& projectFolder, const std::string& outputFolder);

// An "Install Files" command of a script: the source below the project, with its sub-folders or
// not, into the destination folder.
std::string installFilesCommand(const std::string& source, bool subfolders, const std::string& destination);

// A script that writes "NAME=value" lines for the given variables into `reportPath` (a path as
// the script sees it, e.g. "$EXEDIR$report.txt").
std::string reportScript(const std::vector<std::string>& variables, const std::string& reportPath = "$EXEDIR$report.txt");
// The "NAME=value" lines of a report; empty when there is no report.
std::map<std::string, std::string> readReport(const std::string& nativePath);

// A package built in the sandbox from a project, ready to run.
class Package {
public:
    // Builds the project below sandbox.folder()/<folderName>/ (project/ and package/); a failed
    // build fails the test.
    Package(const testsupport::Sandbox& sandbox, const Project& project, const std::string& folderName = "work");

    const std::string& folder() const { return folder_; }    // the package folder
    std::string file(const std::string& name) const { return folder_ + "/" + name; }
    std::string program() const { return file(name_ + ".exe"); }

    // Runs the setup program with the arguments.
    ProgramRun run(const std::vector<std::string>& arguments) const;
    // "NAME=value" lines the script wrote to $EXEDIR$report.txt.
    std::map<std::string, std::string> report() const { return readReport(file("report.txt")); }

    // Replaces what the program carries after its image (the setup database).
    void replaceAppendedData(const std::string& bytes) const;

private:
    std::string name_, folder_;
};

// A value of the uninstall entry of the product projectIni() describes: per machine for a run as
// root, else per user.
std::optional<std::string> uninstallEntryValue(const char* name);
// Removes that product as its uninstall entry does: the cached setup program (ModifyPath) with
// REMOVE=TRUE MODIFY=FALSE, silently. A test failure when there is no entry.
ProgramRun removeThroughUninstallEntry();

// Reads a whole file; empty when it does not exist.
std::string readFile(const std::string& nativePath);
// Names of the entries of a folder (native); empty when it does not exist.
std::vector<std::string> folderEntries(const std::string& nativePath);

}  // namespace e2e
