#include "installer/msi/engine/shortcut_actions.h"

#include <algorithm>

#include "installer/msi/engine/folder_actions.h"
#include "installer/msi/engine/install_errors.h"
#include "platform/desktop_entry.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"
#include "platform/windows_path.h"

namespace installer::msi {
namespace {

// Splits an argument text at blanks, keeping double-quoted parts together.
std::vector<std::string> splitArguments(std::string_view text) {
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false, any = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) arguments.push_back(current);
    return arguments;
}

std::string nativeOf(const std::string& windowsPath) {
    if (windowsPath.empty()) return {};
    return platform::toNativePath(windowsPath).value_or(windowsPath);
}

// An advertised shortcut's target is a feature, a plain one a formatted text.
bool isAdvertised(const Session& session, const ShortcutRow& row) {
    return std::any_of(session.tables.features.begin(), session.tables.features.end(),
                       [&](const FeatureRow& feature) { return feature.key == row.target; });
}

std::string shortcutTarget(const Session& session, const ShortcutRow& row) {
    if (!isAdvertised(session, row)) return session.format(row.target);
    // An advertised shortcut names a feature: it starts the key file of its component.
    const ComponentRow* component = session.component(row.component);
    if (!component) return {};
    for (const FileRow& file : session.tables.files)
        if (file.key == component->keyPath) return session.filePath(file);
    return {};
}

void createShortcut(Session& session, const ShortcutRow& row) {
    const std::string folder = session.targetFolder(row.directory);
    const std::string path = folder + longName(row.name) + ".desktop";
    ComponentRecord& owner = session.recordOf(row.component);
    platform::DesktopEntry entry;
    entry.name = longName(row.name);
    entry.comment = session.format(row.description);
    entry.program = nativeOf(shortcutTarget(session, row));
    entry.arguments = splitArguments(session.format(row.arguments));
    entry.workingFolder = row.workingDirectory.empty()
                              ? std::string()
                              : nativeOf(platform::removeTrailingBackslash(session.targetFolder(row.workingDirectory)));
    try {
        writeWholeFile(session, path, platform::desktopEntryText(entry), owner);
    } catch (const platform::PlatformError& error) {
        throw InstallError("Error 1310. Error writing to file: " + path +
                           ". Verify that you have access to that directory. (" + error.what() + ")");
    }
    const std::string recorded = isAdvertised(session, row) ? joinFields({path, row.target}) : path;
    if (std::find(owner.shortcuts.begin(), owner.shortcuts.end(), recorded) == owner.shortcuts.end())
        owner.shortcuts.push_back(recorded);
}

// Whether the shortcut is made in this run: with its component, or an advertised one also with
// its feature, which must be installed after the run.
bool creates(const Session& session, const ShortcutRow& row) {
    if (!isAdvertised(session, row)) return session.installs(row.component);
    return session.featureInstalled(row.target) && session.record.components.contains(row.component) &&
           (session.featureInstalls(row.target) || session.installs(row.component));
}

}  // namespace

PlannedAction planRemoveShortcuts(Session& session) {
    PlannedAction action{"RemoveShortcuts", "Removing shortcuts", false, {}, {}};
    for (const auto& [component, record] : session.previous.components) {
        for (const std::string& entry : record.shortcuts) {
            // A recorded path, followed by its feature for an advertised shortcut, which goes with it.
            const std::vector<std::string> fields = splitFields(entry);
            const bool featureGoes = fields.size() == 2 && !session.featureInstalled(fields[1]);
            if (!session.removes(component) && !featureGoes) continue;
            const std::string path = fields.front();
            action.items.push_back(WorkItem{"Shortcut: " + path, progressStep, [&session, component, entry, path](ItemProgress&) {
                const auto kept = session.record.components.find(component);
                if (kept != session.record.components.end()) std::erase(kept->second.shortcuts, entry);
                removeInstalledFile(session, path);
            }});
        }
    }
    return action;
}

PlannedAction planCreateShortcuts(Session& session) {
    PlannedAction action{"CreateShortcuts", "Creating shortcuts", false, {}, {}};
    for (const ShortcutRow& row : session.tables.shortcuts) {
        if (!creates(session, row) || session.targetFolder(row.directory).empty()) continue;
        action.items.push_back(WorkItem{"Shortcut: " + longName(row.name), progressStep,
                                        [&session, &row](ItemProgress&) { createShortcut(session, row); }});
    }
    return action;
}

}  // namespace installer::msi
