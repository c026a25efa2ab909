/*
 * Plans WriteIniValues and RemoveIniValues. Each edit reads the INI file, changes the text with
 * the ini_file_text functions and writes the result only when the text changed. writeRow records
 * each write in the component's record as five joined fields (path, section, key, value, action).
 * RemoveIniValues splits those records back and undoes them through removeEntry, the same function
 * that RemoveIniFile rows use. Write items capture table rows by reference, so the session's
 * tables must stay unchanged until the items run.
 */
#include "installer/msi/engine/ini_file_actions.h"

#include <algorithm>
#include <functional>

#include "installer/msi/engine/folder_actions.h"
#include "installer/msi/engine/ini_file_text.h"
#include "installer/msi/engine/install_errors.h"
#include "platform/file_replace.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"

namespace installer::msi {
namespace {

// The action codes of the IniFile and RemoveIniFile rows.
enum IniAction { addLine = 0, createLine = 1, removeLine = 2, addTagAction = 3, removeTagAction = 4 };

std::string iniPath(const Session& session, const IniFileRow& row) {
    // An empty DirProperty means the Windows folder.
    const std::string folder = row.folderProperty.empty() ? session.folderOfProperty("WindowsFolder")
                                                          : session.folderOfProperty(row.folderProperty);
    return folder + longName(row.fileName);
}

std::string readIni(const std::string& path) {
    // A missing file, or a path that is a folder, reads as empty text, so a write creates the file
    // from nothing.
    if (!platform::fileExists(path) || platform::folderExists(path)) return {};
    return platform::readFile(path);
}

// Applies `edit` to the file's text and writes the result when it changed.
void editIni(Session& session, const std::string& path, ComponentRecord* owner,
             const std::function<std::string(const std::string&)>& edit) {
    try {
        const std::string before = readIni(path);
        const std::string after = edit(before);
        // Unchanged text means no folder is created, nothing is journalled and nothing is written.
        if (after == before) return;
        // Only writes pass an owner; removals pass null and create no folder.
        if (owner) session.createFolder(platform::folderOf(path), *owner);
        // Only a removal deletes a file left without entries; a write keeps the file even when it
        // has none.
        if (iniHasNoEntries(after) && !owner) {
            removeInstalledFile(session, path);
            return;
        }
        session.journal.beforeWritingFile(path);
        platform::replaceFileContent(path, after);
    } catch (const platform::PlatformError& error) {
        throw InstallError("Error 1409. Could not update the INI file " + path +
                           ". Verify that the file exists and that you can access it. (" + error.what() + ")");
    }
}

void writeRow(Session& session, const IniFileRow& row) {
    const std::string path = iniPath(session, row);
    const std::string section = session.format(row.section);
    const std::string key = session.format(row.entry);
    const std::string value = session.format(row.value);
    ComponentRecord& owner = session.recordOf(row.component);
    // Identical entries are recorded once, so running again does not duplicate them in the record.
    auto record = [&](int action) {
        const std::string entry = joinFields({path, section, key, value, std::to_string(action)});
        if (std::find(owner.iniEntries.begin(), owner.iniEntries.end(), entry) == owner.iniEntries.end())
            owner.iniEntries.push_back(entry);
    };
    switch (row.action) {
        case addLine:
            editIni(session, path, &owner,
                    [&](const std::string& text) { return setIniValue(text, section, key, value); });
            // The entry is recorded even when the file already held this value and nothing was
            // written.
            record(addLine);
            break;
        case createLine:
            // The entry is written only when the key is missing; it is recorded as addLine, so
            // removal deletes the whole entry.
            if (!iniValue(readIni(path), section, key)) {
                editIni(session, path, &owner,
                        [&](const std::string& text) { return setIniValue(text, section, key, value); });
                record(addLine);
            }
            break;
        case addTagAction:
            editIni(session, path, &owner, [&](const std::string& text) {
                // The tag is appended to the current list: "a,b" plus "c" gives "a,b,c". A tag
                // already present, compared without case, leaves the list as it is.
                return setIniValue(text, section, key, addTag(iniValue(text, section, key).value_or(""), value));
            });
            record(addTagAction);
            break;
        // Remove codes in IniFile rows do nothing here.
        default:
            break;
    }
}

void removeEntry(Session& session, const std::string& path, const std::string& section, const std::string& key,
                 const std::string& value, int action) {
    editIni(session, path, nullptr, [&](const std::string& text) {
        const auto current = iniValue(text, section, key);
        // A missing entry returns the text unchanged, so editIni writes nothing.
        if (!current) return text;
        if (action == addTagAction || action == removeTagAction) {
            const std::string rest = removeTag(*current, value);
            // Removing the last tag removes the whole entry, e.g. "a" minus "a" leaves "".
            return rest.empty() ? removeIniValue(text, section, key) : setIniValue(text, section, key, rest);
        }
        // Given a value, removeLine only removes an entry whose current value matches it exactly,
        // case included.
        if (action == removeLine && !value.empty() && *current != value) return text;
        return removeIniValue(text, section, key);
    });
}

}  // namespace

PlannedAction planWriteIniValues(Session& session) {
    PlannedAction action{"WriteIniValues", "Writing INI files values", false, {}, {}};
    for (const IniFileRow& row : session.tables.iniFiles) {
        if (!session.installs(row.component)) continue;
        // The label is formatted at plan time; the work item formats the fields again when it
        // runs.
        action.items.push_back(WorkItem{"File: " + iniPath(session, row) + ",  Section: " +
                                            session.format(row.section) + ",  Key: " + session.format(row.entry),
                                        progressStep, [&session, &row](ItemProgress&) { writeRow(session, row); }});
    }
    // RemoveIniFile rows of installed components run in WriteIniValues, not in RemoveIniValues.
    for (const IniFileRow& row : session.tables.removeIniFiles) {
        if (!session.installs(row.component)) continue;
        action.items.push_back(
            WorkItem{"File: " + iniPath(session, row) + ",  Section: " + session.format(row.section) +
                         ",  Key: " + session.format(row.entry),
                     progressStep, [&session, &row](ItemProgress&) {
                         removeEntry(session, iniPath(session, row), session.format(row.section),
                                     session.format(row.entry), session.format(row.value), row.action);
                     }});
    }
    return action;
}

PlannedAction planRemoveIniValues(Session& session) {
    PlannedAction action{"RemoveIniValues", "Removing INI files entries", false, {}, {}};
    for (const auto& [component, record] : session.previous.components) {
        if (!session.removes(component)) continue;
        for (const std::string& entry : record.iniEntries) {
            const std::vector<std::string> fields = splitFields(entry);
            // A record without exactly five fields is skipped.
            if (fields.size() != 5) continue;
            action.items.push_back(WorkItem{"File: " + fields[0] + ",  Section: " + fields[1] + ",  Key: " + fields[2],
                                            progressStep, [&session, fields](ItemProgress&) {
                                                // A recorded "3" removes only the tag. Anything else
                                                // is removed as addLine, which skips the value
                                                // check, so the entry goes whatever its current
                                                // value is.
                                                removeEntry(session, fields[0], fields[1], fields[2], fields[3],
                                                            fields[4] == "3" ? addTagAction : addLine);
                                            }});
        }
    }
    return action;
}

}  // namespace installer::msi
