#include "installer/msi/engine/file_type_actions.h"

#include <algorithm>
#include <map>
#include <set>

#include "installer/msi/engine/folder_actions.h"
#include "installer/msi/engine/install_errors.h"
#include "platform/ascii_text.h"
#include "platform/desktop_entry.h"
#include "platform/file_replace.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"
#include "platform/shared_mime.h"
#include "platform/windows_command_line.h"

namespace installer::msi {
namespace {

// A registered extension as its component's record keeps it.
struct RecordedFileType {
    std::string extension, progId, mimeType, scope, feature, package, handler;

    static std::optional<RecordedFileType> parse(std::string_view entry) {
        const std::vector<std::string> f = splitFields(entry);
        if (f.size() != 7) return std::nullopt;
        return RecordedFileType{f[0], f[1], f[2], f[3], f[4], f[5], f[6]};
    }
    std::string entry() const { return joinFields({extension, progId, mimeType, scope, feature, package, handler}); }
};

std::string extensionOf(const ExtensionRow& row) {
    return row.extension.starts_with('.') ? row.extension.substr(1) : row.extension;
}

std::string progIdOf(const Session& session, const ExtensionRow& row) {
    return row.progId.empty() ? session.properties.get("ProductName") + "." + extensionOf(row) : row.progId;
}

// The extension's MIME type: its own, the MIME row naming it, else one made from the extension.
std::string mimeTypeOf(const Session& session, const ExtensionRow& row) {
    if (!row.mime.empty()) return row.mime;
    for (const MimeRow& mime : session.tables.mimeTypes)
        if (platform::equalsIgnoringCase(mime.extension, row.extension)) return mime.contentType;
    return "application/x-extension-" + platform::asciiLowerCase(extensionOf(row));
}

// The verb that opens the files: the lowest sequence, else "open", else the first.
const VerbRow* verbOf(const Session& session, const ExtensionRow& row) {
    const VerbRow* chosen = nullptr;
    for (const VerbRow& verb : session.tables.verbs) {
        if (!platform::equalsIgnoringCase(verb.extension, row.extension)) continue;
        if (!chosen || (verb.hasSequence && (!chosen->hasSequence || verb.sequence < chosen->sequence)) ||
            (!chosen->hasSequence && !verb.hasSequence && verb.verb == "open" && chosen->verb != "open"))
            chosen = &verb;
    }
    return chosen;
}

// Whether the extension is registered after this run, and this run (re)does it.
bool registers(const Session& session, const ExtensionRow& row) {
    return session.featureInstalled(row.feature) && session.record.components.contains(row.component) &&
           (session.featureInstalls(row.feature) || session.installs(row.component));
}

// Whether a recorded extension stays registered after this run.
bool stays(const Session& session, const std::string& component, const RecordedFileType& type) {
    return session.record.components.contains(component) && session.featureInstalled(type.feature);
}

void writeFile(Session& session, const std::string& path, const std::string& text) {
    try {
        ComponentRecord unrecorded;  // the MIME and applications folders stay: other programs share them
        writeWholeFile(session, path, text, unrecorded);
    } catch (const platform::PlatformError& error) {
        throw InstallError("Error 1310. Error writing to file: " + path +
                           ". Verify that you have access to that directory. (" + error.what() + ")");
    }
}

// The handler's desktop entry: the component's key file with the verb's arguments, "%1" (or no
// arguments) standing for the file opened.
std::string handlerText(const Session& session, const ExtensionRow& row, const std::string& name,
                        const std::vector<std::string>& types) {
    platform::DesktopEntry entry;
    entry.name = name;
    const ComponentRow* component = session.component(row.component);
    entry.program = platform::nativeArgument(component ? session.format("[#" + component->keyPath + "]") : "");
    const VerbRow* verb = verbOf(session, row);
    const std::string arguments = verb ? session.format(verb->argument) : std::string();
    for (const std::string& argument : platform::splitWindowsArguments(arguments)) {
        if (argument == "%1" || argument == "%L") entry.fileArguments.insert(entry.arguments.size());
        entry.arguments.push_back(platform::nativeArgument(argument));
    }
    if (arguments.empty()) {
        entry.fileArguments.insert(0);
        entry.arguments.push_back("%1");
    }
    std::string mimeTypes;
    for (const std::string& type : types) mimeTypes += type + ";";
    entry.extraKeys = {{"MimeType", mimeTypes}, {"NoDisplay", "true"}};
    return platform::desktopEntryText(entry);
}

// After the packages of a scope changed: its database rebuilt now, and again after a roll back.
void refreshDatabase(Session& session, const std::string& mimeFolder) {
    session.journal.afterRollBack("mime database " + mimeFolder, [mimeFolder] { platform::updateMimeDatabase(mimeFolder); });
    if (const auto problem = platform::updateMimeDatabase(mimeFolder))
        session.messages.note("The MIME database " + mimeFolder + " is not rebuilt: " + *problem + ".");
}

// The list of defaults journalled before a change, its folder made when missing.
void beforeChangingDefaults(Session& session, const std::string& mimeAppsList) {
    ComponentRecord unrecorded;
    session.createFolder(platform::folderOf(mimeAppsList), unrecorded);
    session.journal.beforeWritingFile(mimeAppsList);
}

// One ProgId's extensions registered in this run.
struct Handler {
    std::vector<const ExtensionRow*> rows;
    std::map<std::string, std::vector<std::string>> extensionsOf;  // by MIME type
};

void registerHandler(Session& session, const std::string& progId, const Handler& handler) {
    const platform::MimePlaces places = platform::mimePlaces(session.perMachine);
    const std::string name = platform::fileTypeFileName(progId);
    const std::string package = places.mimeFolder + "packages\\" + name + ".xml";
    const std::string handlerPath = places.applicationsFolder + name + ".desktop";
    std::string description;
    for (const ProgIdRow& row : session.tables.progIds)
        if (row.progId == progId) description = row.description;

    std::vector<platform::MimeTypeEntry> types;
    std::vector<std::string> typeNames;
    for (const auto& [type, extensions] : handler.extensionsOf) {
        types.push_back({type, description, extensions});
        typeNames.push_back(type);
    }
    writeFile(session, package, platform::mimePackageText(types));
    writeFile(session, handlerPath,
              handlerText(session, *handler.rows.front(), description.empty() ? progId : description, typeNames));
    for (const ExtensionRow* row : handler.rows) {
        const RecordedFileType recorded{extensionOf(*row), progId,         mimeTypeOf(session, *row), session.scope(),
                                        row->feature,      package,        handlerPath};
        std::vector<std::string>& entries = session.recordOf(row->component).fileTypes;
        if (std::find(entries.begin(), entries.end(), recorded.entry()) == entries.end())
            entries.push_back(recorded.entry());
    }
    refreshDatabase(session, places.mimeFolder);
    try {
        beforeChangingDefaults(session, places.mimeAppsList);
    } catch (const platform::PlatformError& error) {
        throw InstallError("Error 1310. Error writing to file: " + places.mimeAppsList + ". (" + error.what() + ")");
    }
    for (const std::string& type : typeNames)
        if (const auto problem = platform::setDefaultApplication(places, name + ".desktop", type))
            session.messages.note("The default application of " + type + " is not set: " + *problem + ".");
}

void removeDefaults(Session& session, const std::string& mimeAppsList, const std::string& desktopId) {
    try {
        if (!platform::fileExists(mimeAppsList)) return;
        const std::string text = platform::readFile(mimeAppsList);
        const std::string kept = platform::withoutDefaultApplication(text, desktopId);
        if (kept == text) return;
        // A list left with section headings only (xdg-mime made it for this default) goes too.
        if (kept.find('=') == std::string::npos) {
            session.journal.beforeDeletingFile(mimeAppsList);
            platform::deleteFile(mimeAppsList);
            return;
        }
        session.journal.beforeWritingFile(mimeAppsList);
        platform::replaceFileContent(mimeAppsList, kept);
    } catch (const platform::PlatformError& error) {
        throw InstallError("Error 1310. Error writing to file: " + mimeAppsList + ". (" + error.what() + ")");
    }
}

// Whether an extension recorded after this run still uses the package.
bool packageInUse(const Session& session, const std::string& package) {
    for (const auto& [component, record] : session.record.components)
        for (const std::string& entry : record.fileTypes)
            if (const auto type = RecordedFileType::parse(entry); type && type->package == package) return true;
    return false;
}

}  // namespace

PlannedAction planUnregisterExtensionInfo(Session& session) {
    PlannedAction action{"UnregisterExtensionInfo", "Unregistering extension servers", false, {}, {}};
    std::vector<std::pair<std::string, RecordedFileType>> leaving;  // component, entry
    for (const auto& [component, record] : session.previous.components)
        for (const std::string& entry : record.fileTypes)
            if (const auto type = RecordedFileType::parse(entry); type && !stays(session, component, *type))
                leaving.emplace_back(component, *type);
    if (leaving.empty()) return action;
    action.items.push_back(WorkItem{"File types", progressStep, [&session, leaving](ItemProgress&) {
        std::set<std::string> scopes;
        for (const auto& [component, type] : leaving) {
            const auto kept = session.record.components.find(component);
            if (kept != session.record.components.end()) std::erase(kept->second.fileTypes, type.entry());
        }
        for (const auto& [component, type] : leaving) {
            if (packageInUse(session, type.package)) continue;
            removeInstalledFile(session, type.package);
            removeInstalledFile(session, type.handler);
            const platform::MimePlaces places = platform::mimePlaces(type.scope == "system");
            removeDefaults(session, places.mimeAppsList, platform::fileNameOf(type.handler));
            scopes.insert(type.scope);
        }
        for (const std::string& scope : scopes)
            refreshDatabase(session, platform::mimePlaces(scope == "system").mimeFolder);
    }});
    return action;
}

PlannedAction planRegisterExtensionInfo(Session& session) {
    PlannedAction action{"RegisterExtensionInfo", "Registering extension servers", false, {}, {}};
    std::map<std::string, Handler> handlers;  // by ProgId
    for (const ExtensionRow& row : session.tables.extensions) {
        if (!registers(session, row)) continue;
        const std::string extension = extensionOf(row), type = mimeTypeOf(session, row);
        if (!platform::isFileExtension(extension) || !platform::isMimeType(type)) {
            session.messages.note("The extension \"" + row.extension + "\" with the MIME type \"" + type +
                                  "\" cannot be registered as a file type; skipped.");
            continue;
        }
        Handler& handler = handlers[progIdOf(session, row)];
        handler.rows.push_back(&row);
        handler.extensionsOf[type].push_back(extension);
    }
    for (auto& [progId, handler] : handlers)
        action.items.push_back(WorkItem{"File type: " + progId, progressStep,
                                        [&session, progId, handler](ItemProgress&) { registerHandler(session, progId, handler); }});
    return action;
}

}  // namespace installer::msi
