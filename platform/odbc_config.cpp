#include "platform/odbc_config.h"

#include "platform/child_process.h"
#include "platform/file_utils.h"
#include "platform/shell_folders.h"
#include "platform/split_text.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

constexpr const char* systemFolder = "C:\\etc";

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

std::string userDataSourcesNative() { return homeFolderNative() + "/.odbc.ini"; }

// Runs odbcinst on the sandbox's (or the system's) files. ODBCINSTINI is taken away: any value of
// it makes odbcinst look for its drivers elsewhere.
void runOdbcinst(const std::vector<std::string>& arguments, const std::string& input = {}) {
    const std::optional<std::string> odbcinst = findProgramOnPath("odbcinst");
    if (!odbcinst) throw OdbcError(0, "unixODBC's odbcinst program is not installed");
    std::vector<std::string> command = {"-u", "ODBCINSTINI", *odbcinst};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildProcessOptions options;
    options.input = input;
    options.environment = {"ODBCSYSINI=" + nativePathOrThrow(systemFolder), "ODBCINI=" + userDataSourcesNative()};
    const ProgramResult result = runProgram("env", command, options);
    if (result.exit.exitCode == 0) return;
    // odbcinst tells its errors twice; each is kept once.
    std::string said;
    for (const std::string& line : splitNonEmpty(result.standardError + result.standardOutput, '\n'))
        if (said.find(line) == std::string::npos) said += (said.empty() ? "" : " ") + line;
    throw OdbcError(result.exit.exitCode, said.empty() ? "odbcinst " + arguments.front() + " failed" : said);
}

std::string scopeOption(OdbcScope scope) { return scope == OdbcScope::system ? "-l" : "-h"; }

}  // namespace

bool isOdbcName(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || name.front() == ';' || name.front() == '#')
        return false;
    for (const char c : name)
        if (isControl(c) || c == '[' || c == ']' || c == '=') return false;
    return true;
}

bool isDataSourceName(std::string_view name) {
    return isOdbcName(name) && name.size() <= 32 && name.find_first_of("[]{}(),;?*=!@\\") == std::string_view::npos;
}

std::optional<std::string> odbcValueProblem(std::string_view value) {
    if (value.find_first_of("\r\n") != std::string_view::npos) return "it holds a line break";
    if (value.find('\0') != std::string_view::npos) return "it holds a NUL character";
    return std::nullopt;
}

std::string odbcDriversFile() { return std::string(systemFolder) + "\\odbcinst.ini"; }

std::string odbcDataSourcesFile(OdbcScope scope) {
    return scope == OdbcScope::system ? std::string(systemFolder) + "\\odbc.ini" : toWindowsPath(userDataSourcesNative());
}

std::string odbcTemplate(const OdbcEntry& entry) {
    if (!isOdbcName(entry.name)) throw PlatformError("\"" + entry.name + "\" cannot be an ODBC section name");
    std::string text = "[" + entry.name + "]\n";
    for (const auto& [key, value] : entry.keys) {
        if (!isOdbcName(key)) throw PlatformError("\"" + key + "\" cannot be a key of [" + entry.name + "]");
        if (const auto problem = odbcValueProblem(value))
            throw PlatformError("the value of " + key + " in [" + entry.name + "] cannot be written: " + *problem);
        text += key + " = " + value + "\n";
    }
    return text;
}

void installOdbcDriver(const OdbcEntry& driver) { runOdbcinst({"-i", "-d", "-r"}, odbcTemplate(driver)); }

void removeOdbcDriver(std::string_view name) { runOdbcinst({"-u", "-d", "-n", std::string(name)}); }

void installOdbcDataSource(const OdbcEntry& dataSource, OdbcScope scope) {
    const std::string text = odbcTemplate(dataSource);
    // odbcinst adds system data sources only to an odbc.ini that exists.
    const std::string file = odbcDataSourcesFile(scope);
    if (!fileExists(file)) writeFile(file, "");
    runOdbcinst({"-i", "-s", scopeOption(scope), "-r"}, text);
}

void removeOdbcDataSource(std::string_view name, OdbcScope scope) {
    runOdbcinst({"-u", "-s", scopeOption(scope), "-n", std::string(name)});
}

}  // namespace platform
