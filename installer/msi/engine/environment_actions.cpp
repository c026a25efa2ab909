#include "installer/msi/engine/environment_actions.h"

#include <algorithm>

#include "installer/msi/engine/folder_actions.h"
#include "installer/msi/engine/install_errors.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"
#include "platform/shell_folders.h"
#include "platform/windows_path.h"

namespace installer::msi {
namespace {

// The product's snippet, or the one of the variables it left at removal (`kept`), which sorts
// before it so that a later installation's values win.
std::string snippetPath(const Session& session, bool system, bool kept = false) {
    const std::string name = session.productCode + (kept ? "-kept.sh" : ".sh");
    if (system) return "C:\\etc\\profile.d\\corvanta-" + name;
    return platform::addTrailingBackslash(platform::toWindowsPath(platform::homeFolderNative())) +
           ".config\\corvanta\\environment.d\\" + name;
}

// A recorded variable: name, value, "system"/"user", mode, and "keep" when it stays at removal
// (records written before that field existed say nothing and are removed).
struct RecordedVariable {
    std::vector<std::string> fields;
    bool valid() const { return fields.size() == 4 || fields.size() == 5; }
    bool system() const { return fields[2] == "system"; }
    bool kept() const { return fields.size() == 5 && fields[4] == "keep"; }
};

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
    bool removedWithComponent = false;  // "-": the variable goes when its component is removed
};

Parsed parseRow(const Session& session, const EnvironmentRow& row) {
    Parsed parsed;
    std::size_t prefix = 0;
    bool unset = false;
    while (prefix < row.name.size() && std::string_view("=+-!*").find(row.name[prefix]) != std::string_view::npos) {
        parsed.system = parsed.system || row.name[prefix] == '*';
        parsed.removedWithComponent = parsed.removedWithComponent || row.name[prefix] == '-';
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

void writeSnippet(Session& session, const std::string& path, const std::string& text) {
    try {
        if (text.empty()) {
            removeInstalledFile(session, path);
            return;
        }
        const std::string content = "# Environment of " + session.properties.get("ProductName") + " " +
                                    session.productCode + ", kept by the Corvanta installer service.\n" + text;
        ComponentRecord unrecorded;  // the folders of the snippet stay: other products share them
        writeWholeFile(session, path, content, unrecorded);
    } catch (const platform::PlatformError& error) {
        throw InstallError("Error 1515. Could not update environment strings in " + path + ". (" + error.what() + ")");
    }
}

std::string snippetLine(const RecordedVariable& variable) {
    const auto line = environmentLine(variable.fields[0], variable.fields[1], variable.fields[3]);
    return line ? *line + "\n" : std::string();
}

// Rewrites the product's snippets from the variables of its recorded components.
void writeSnippets(Session& session) {
    for (const bool system : {false, true}) {
        std::string text;
        for (const auto& [component, record] : session.record.components)
            for (const std::string& entry : record.environment) {
                const RecordedVariable variable{splitFields(entry)};
                if (variable.valid() && variable.system() == system) text += snippetLine(variable);
            }
        writeSnippet(session, snippetPath(session, system), text);
    }
}

// Adds variables that stay after their component is removed to the snippets of kept variables,
// which no removal deletes (as Windows leaves such a variable in the environment).
void keepVariables(Session& session, const std::vector<RecordedVariable>& variables) {
    for (const bool system : {false, true}) {
        const std::string path = snippetPath(session, system, true);
        std::string lines;
        try {
            if (platform::fileExists(path)) {
                const std::string text = platform::readFile(path);
                lines = text.substr(std::min(text.find('\n') + 1, text.size()));  // without the heading
            }
        } catch (const platform::PlatformError& error) {
            throw InstallError("Error 1515. Could not read environment strings in " + path + ". (" + error.what() +
                               ")");
        }
        const std::string before = lines;
        for (const RecordedVariable& variable : variables) {
            const std::string line = snippetLine(variable);
            if (variable.system() == system && lines.find(line) == std::string::npos) lines += line;
        }
        if (lines != before) writeSnippet(session, path, lines);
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
    std::vector<RecordedVariable> kept;
    for (const auto& [component, record] : session.previous.components) {
        if (!session.removes(component)) continue;
        for (const std::string& entry : record.environment) {
            const RecordedVariable variable{splitFields(entry)};
            if (!variable.valid()) continue;
            if (variable.kept()) kept.push_back(variable);
            action.items.push_back(WorkItem{"Name: " + variable.fields[0] + ", Action " +
                                                (variable.kept() ? "keep" : "remove"),
                                            progressStep, [](ItemProgress&) {}});
        }
    }
    if (!action.items.empty())
        action.items.push_back(WorkItem{"Profile: environment snippet of " + session.productCode, progressStep,
                                        [&session, kept](ItemProgress&) {
                                            writeSnippets(session);
                                            keepVariables(session, kept);
                                        }});
    return action;
}

PlannedAction planWriteEnvironmentStrings(Session& session) {
    PlannedAction action{"WriteEnvironmentStrings", "Updating environment strings", false, {}, {}};
    for (const EnvironmentRow& row : session.tables.environment) {
        if (!session.installs(row.component)) continue;
        const Parsed parsed = parseRow(session, row);
        const std::string component = row.component;
        action.items.push_back(
            WorkItem{"Name: " + parsed.name + ", Action " + parsed.mode, progressStep,
                     [&session, parsed, component](ItemProgress&) {
                         auto& list = session.recordOf(component).environment;
                         const std::string entry =
                             joinFields({parsed.name, parsed.value, parsed.system ? "system" : "user", parsed.mode,
                                         parsed.removedWithComponent ? "remove" : "keep"});
                         if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
                     }});
    }
    if (!action.items.empty())
        action.items.push_back(WorkItem{"Profile: environment snippet of " + session.productCode, progressStep,
                                        [&session](ItemProgress&) { writeSnippets(session); }});
    return action;
}

}  // namespace installer::msi
