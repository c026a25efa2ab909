#include "installer/msi/engine/install_session.h"

#include <algorithm>

#include "installer/msi/engine/formatted_text.h"
#include "installer/msi/engine/install_errors.h"
#include "platform/environment.h"
#include "platform/file_utils.h"

namespace installer::msi {

void ItemProgress::bytesDone(std::uint64_t totalBytes) {
    const std::uint64_t due = std::min(totalBytes / bytesPerTick_, ticks_);
    if (due > reported_) {
        const std::uint64_t step = due - reported_;
        reported_ = due;
        messages_.progressReport(step);
    }
}

void ItemProgress::finish() {
    if (ticks_ > reported_) {
        const std::uint64_t step = ticks_ - reported_;
        reported_ = ticks_;
        messages_.progressReport(step);
    }
}

Session::Session(const PackageDatabase& database, const PackageTables& tables, MessageSender& messages)
    : database(database), tables(tables), messages(messages) {
    for (const ComponentRow& row : tables.components) componentIndex_.emplace(row.key, &row);
    for (const FileRow& row : tables.files) fileIndex_.emplace(row.key, &row);
}

std::string Session::format(std::string_view text) const {
    FormatContext context;
    context.property = [this](std::string_view name) { return properties.get(name); };
    context.environment = [](std::string_view name) { return platform::environmentVariable(name); };
    context.filePath = [this](std::string_view key) -> std::string {
        const auto found = fileIndex_.find(key);
        return found == fileIndex_.end() ? std::string() : filePath(*found->second);
    };
    context.componentFolder = [this](std::string_view key) -> std::string {
        const ComponentRow* row = component(key);
        return row ? targetFolder(row->directory) : std::string();
    };
    return formatText(text, context);
}

const ComponentRow* Session::component(std::string_view key) const {
    const auto found = componentIndex_.find(key);
    return found == componentIndex_.end() ? nullptr : found->second;
}

std::string Session::targetFolder(std::string_view directoryKey) const {
    const auto found = directories.target.find(std::string(directoryKey));
    return found == directories.target.end() ? std::string() : found->second;
}

std::string Session::folderOfProperty(std::string_view property) const {
    const std::string value = properties.get(property);
    return value.empty() ? std::string() : platform::addTrailingBackslash(value);
}

std::string Session::filePath(const FileRow& file) const {
    const ComponentRow* row = component(file.component);
    return row ? targetFolder(row->directory) + longName(file.fileName) : std::string();
}

bool Session::installs(std::string_view componentKey) const {
    const auto found = selection.components.find(std::string(componentKey));
    return found != selection.components.end() && found->second.action == stateLocal;
}

bool Session::removes(std::string_view componentKey) const {
    const auto found = selection.components.find(std::string(componentKey));
    return found != selection.components.end() && found->second.action == stateAbsent;
}

namespace {

FeatureState featureState(const Selection& selection, std::string_view feature) {
    const auto found = selection.features.find(std::string(feature));
    return found == selection.features.end() ? FeatureState{} : found->second;
}

bool isInstalledState(int state) { return state == stateLocal || state == stateAdvertised; }

}  // namespace

bool Session::featureInstalled(std::string_view feature) const {
    return isInstalledState(featureState(selection, feature).final);
}

bool Session::featureInstalls(std::string_view feature) const {
    const FeatureState state = featureState(selection, feature);
    return isInstalledState(state.final) && (!isInstalledState(state.installed) || state.reinstall);
}

bool Session::featureRemoves(std::string_view feature) const {
    const FeatureState state = featureState(selection, feature);
    return isInstalledState(state.installed) && !isInstalledState(state.final);
}

ComponentRecord& Session::recordOf(std::string_view componentKey) {
    return record.components[std::string(componentKey)];
}

void Session::createFolder(const std::string& windowsFolder, ComponentRecord& owner) {
    const std::string folder = platform::removeTrailingBackslash(windowsFolder);
    if (folder.empty() || platform::folderExists(folder)) return;
    // The missing folders, outermost first.
    std::vector<std::string> missing;
    for (std::string path = folder; !path.empty() && !platform::folderExists(path);) {
        missing.insert(missing.begin(), path);
        const auto slash = path.find_last_of('\\');
        if (slash == std::string::npos || slash <= 2) break;
        path = path.substr(0, slash);
    }
    for (const std::string& path : missing) {
        if (platform::fileExists(path) && !platform::folderExists(path))
            throw InstallError("Error 1303. The folder " + path +
                               " cannot be created: a file of that name is in the way.");
        if (!platform::createFolderWithParents(path))
            throw InstallError("Error 1303. The folder " + path +
                               " cannot be created. Verify that you have access to that folder.");
        journal.folderCreated(path);
        if (std::find(owner.folders.begin(), owner.folders.end(), path) == owner.folders.end())
            owner.folders.push_back(path);
    }
}

void Session::placeDirectory(const std::string& directoryKey, const std::string& folder) {
    properties.set(directoryKey, folder);
    if (!costed) return;
    std::map<std::string, std::string> parents;
    for (const DirectoryRow& row : tables.directories) parents[row.key] = row.parent;
    auto liesBelow = [&](std::string key) {
        for (std::size_t steps = 0; steps < parents.size(); ++steps) {  // bounded: the table may hold a cycle
            const auto parent = parents.find(key);
            if (parent == parents.end() || parent->second.empty() || parent->second == key) return false;
            if (parent->second == directoryKey) return true;
            key = parent->second;
        }
        return false;
    };
    // A directory below takes its place from its parent again once its own property is gone.
    for (const DirectoryRow& row : tables.directories)
        if (row.key != directoryKey && liesBelow(row.key)) properties.set(row.key, "");
    directories = resolveDirectories(tables.directories, properties);
}

platform::registry::Hive Session::hiveOf(int root) const {
    using platform::registry::Hive;
    switch (root) {
        case 0:
            return Hive::ClassesRoot;
        case 1:
            return Hive::CurrentUser;
        case 2:
            return Hive::LocalMachine;
        case 3:
            return Hive::Users;
        default:
            return perMachine ? Hive::LocalMachine : Hive::CurrentUser;
    }
}

}  // namespace installer::msi
