#include "installer/msi/engine/environment_actions.h"

#include <algorithm>

#include "installer/msi/engine/folder_actions.h"
#include "installer/msi/engine/install_errors.h"
#include "platform/file_replace.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"
#include "platform/shell_folders.h"
#include "platform/windows_path.h"

namespace installer::msi {
namespace {

std::string snippetPath(const Session& session, bool system) {
    if (system) return "C:\\etc\\profile.d\\corvanta-" + session.productCode + ".sh";
    return platform::addTrailingBackslash(platform::toWindowsPath(platform::homeFolderNative())) +
           ".config\\corvanta\\environment.d\\" + session.productCode + ".sh";
}

bool isShellName(std::string_view name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string shellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool isDrivePath(std::string_view text) {
    return text.size() >= 3 && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
           text[1] == ':' && text[2] == '\\';
}

// Windows paths (alone or as a ";" list) as native paths; other values unchanged.
std::string nativeValue(std::string_view value) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= value.size();) {
        const std::size_t end = std::min(value.find(';', start), value.size());
        parts.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    std::string result;
    for (const std::string_view part : parts) {
        if (!isDrivePath(part)) return std::string(value);
        const auto native = platform::toNativePath(part);
        if (!native) return std::string(value);
        result += (result.empty() ? "" : ":") + *native;
    }
    return result;
}

struct Parsed {
    std::string name, value, mode;
    bool system = false;
};

Parsed parseRow(const Session& session, const EnvironmentRow& row) {
    Parsed parsed;
    std::size_t prefix = 0;
    bool unset = false;
    while (prefix < row.name.size() && std::string_view("=+-!*").find(row.name[prefix]) != std::string_view::npos) {
        parsed.system = parsed.system || row.name[prefix] == '*';
        unset = unset || row.name[prefix] == '!';
        ++prefix;
    }
    parsed.name = row.name.substr(prefix);
    std::string raw = row.value;
    parsed.mode = unset ? "unset" : "set";
    if (!unset && raw.size() > 3 && raw.rfind("[~]", 0) == 0) {
        parsed.mode = "append";
        raw = raw.substr(raw.size() > 4 && raw[3] == ';' ? 4 : 3);
    } else if (!unset && raw.size() > 3 && raw.compare(raw.size() - 3, 3, "[~]") == 0) {
        parsed.mode = "prepend";
        raw = raw.substr(0, raw.size() - (raw.size() > 4 && raw[raw.size() - 4] == ';' ? 4 : 3));
    }
    parsed.value = unset ? std::string() : session.format(raw);
    return parsed;
}

void writeSnippets(Session& session) {
    for (const bool system : {false, true}) {
        std::string text;
        for (const auto& [component, record] : session.record.components) {
            for (const std::string& entry : record.environment) {
                const std::vector<std::string> fields = splitFields(entry);
                if (fields.size() != 4 || (fields[2] == "system") != system) continue;
                if (const auto line = environmentLine(fields[0], fields[1], fields[3])) text += *line + "\n";
            }
        }
        const std::string path = snippetPath(session, system);
        try {
            if (text.empty()) {
                removeInstalledFile(session, path);
                continue;
            }
            const std::string content = "# Environment of " + session.properties.get("ProductName") + " " +
                                        session.productCode + ", kept by the Corvanta installer service.\n" + text;
            const auto slash = path.find_last_of('\\');
            ComponentRecord unrecorded;  // the folders of the snippet stay: other products share them
            session.createFolder(path.substr(0, slash + 1), unrecorded);
            session.journal.beforeWritingFile(path);
            platform::replaceFileContent(path, content);
        } catch (const platform::PlatformError& error) {
            throw InstallError("Error 1515. Could not update environment strings in " + path + ". (" + error.what() +
                               ")");
        }
    }
}

}  // namespace

std::optional<std::string> environmentLine(std::string_view name, std::string_view value, std::string_view mode) {
    if (!isShellName(name)) return std::nullopt;
    const std::string variable(name);
    if (mode == "unset") return "unset " + variable;
    const std::string quoted = shellQuoted(nativeValue(value));
    if (mode == "append") return "export " + variable + "=\"${" + variable + ":+${" + variable + "}:}\"" + quoted;
    if (mode == "prepend") return "export " + variable + "=" + quoted + "\"${" + variable + ":+:${" + variable + "}}\"";
    return "export " + variable + "=" + quoted;
}

PlannedAction planRemoveEnvironmentStrings(Session& session) {
    PlannedAction action{"RemoveEnvironmentStrings", "Updating environment strings", false, {}, {}};
    for (const auto& [component, record] : session.previous.components) {
        if (!session.removes(component)) continue;
        for (const std::string& entry : record.environment) {
            const std::vector<std::string> fields = splitFields(entry);
            if (fields.size() == 4)
                action.items.push_back(
                    WorkItem{"Name: " + fields[0] + ", Action " + fields[3], progressStep, [](ItemProgress&) {}});
        }
    }
    return action;
}

PlannedAction planWriteEnvironmentStrings(Session& session) {
    PlannedAction action{"WriteEnvironmentStrings", "Updating environment strings", false, {}, {}};
    bool changes = false;
    for (const auto& [component, record] : session.previous.components)
        changes = changes || (session.removes(component) && !record.environment.empty());
    for (const EnvironmentRow& row : session.tables.environment) {
        if (!session.installs(row.component)) continue;
        changes = true;
        const Parsed parsed = parseRow(session, row);
        const std::string component = row.component;
        action.items.push_back(
            WorkItem{"Name: " + parsed.name + ", Action " + parsed.mode, progressStep,
                     [&session, parsed, component](ItemProgress&) {
                         auto& list = session.recordOf(component).environment;
                         const std::string entry =
                             joinFields({parsed.name, parsed.value, parsed.system ? "system" : "user", parsed.mode});
                         if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
                     }});
    }
    if (changes)
        action.items.push_back(WorkItem{"Profile: environment snippet of " + session.productCode, progressStep,
                                        [&session](ItemProgress&) { writeSnippets(session); }});
    return action;
}

}  // namespace installer::msi
