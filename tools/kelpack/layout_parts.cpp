#include "tools/kelpack/layout_parts.h"

#include <algorithm>

#include "platform/ascii_text.h"
#include "script/executor/variable_store.h"
#include "tools/kelpack/install_file_sources.h"
#include "tools/kelpack/pack_error.h"

namespace kelpack {
namespace {

// A target as installedFile() compares it: without letter case, "\\" as "\", and a folder variable
// followed by a name as if a "\" stood between them ($TARGETDIR$app and $TARGETDIR$\app are one
// file: folder variables end with a backslash).
std::string foldedTarget(const std::string& target) {
    std::string folded;
    const std::string upper = platform::asciiUpperCase(target);
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const char c = upper[i];
        if (c == '\\' && !folded.empty() && folded.back() == '\\') continue;
        folded += c;
        if (c != '$') continue;
        const std::size_t close = upper.find('$', i + 1);
        if (close == std::string::npos || close == i + 1) continue;
        folded.append(upper, i + 1, close - i);
        i = close;
        if (i + 1 < upper.size() && upper[i + 1] != '\\') folded += '\\';
    }
    return folded;
}

}  // namespace

std::string LayoutParts::conditionOf(const DeferredChange& change) { return change.activationProperty() + "=\"TRUE\""; }

std::string LayoutParts::reference(const std::string& property) { return "[" + property + "]"; }

const std::string& LayoutParts::staticParameter(const DeferredChange& change, int n, const char* what) {
    const std::string& value = change.parameter(n);
    if (value.find('$') != std::string::npos)
        throw PackError("parameter " + std::to_string(n) + " (" + what + ") \"" + value +
                        "\" holds a variable reference, but it is written into the package as it stands");
    return value;
}

bool LayoutParts::staticFlag(const DeferredChange& change, int n, const char* what) {
    return script::textToBoolean(staticParameter(change, n, what));
}

std::string LayoutParts::propertyDirectory(const DeferredChange& change, int n) {
    const std::string id = change.parameterProperty(n);
    layout_.directories.push_back({id, "TARGETDIR", change.key + "_" + std::to_string(n)});
    return id;
}

PackageComponent& LayoutParts::component(const DeferredChange& change, std::string directory, std::string suffix) {
    layout_.components.push_back({"C" + change.key + suffix, std::move(directory), conditionOf(change), {}, false, false});
    return layout_.components.back();
}

void LayoutParts::row(std::string table, std::vector<std::string> columns,
                      std::vector<std::variant<std::string, int>> values) {
    layout_.rows.push_back({std::move(table), std::move(columns), std::move(values)});
}

void LayoutParts::feature(PackageFeature feature) { layout_.features.push_back(std::move(feature)); }

void LayoutParts::directory(PackageDirectory directory) { layout_.directories.push_back(std::move(directory)); }

std::filesystem::path LayoutParts::sourceFile(const std::string& parameter) const {
    return installFileSource(parameter, projectFolder_);
}

void LayoutParts::fileInstalled(const std::string& target, InstalledFile file) {
    installedFiles_.emplace(foldedTarget(target), std::move(file));
}

const InstalledFile* LayoutParts::installedFile(const std::string& target) const {
    const auto found = installedFiles_.find(foldedTarget(target));
    return found == installedFiles_.end() ? nullptr : &found->second;
}

std::string LayoutParts::ownComponent(const InstalledFile& file) {
    const InstalledFile packed = file;  // `file` may be the index entry updated below
    const auto owner = std::find_if(layout_.components.begin(), layout_.components.end(),
                                    [&](const PackageComponent& component) { return component.id == packed.component; });
    if (owner == layout_.components.end()) return packed.component;
    const auto cabinetFile = std::find_if(owner->files.begin(), owner->files.end(),
                                          [&](const PackageFile& candidate) { return candidate.id == packed.fileId; });
    const auto looseFile = std::find_if(owner->looseFiles.begin(), owner->looseFiles.end(),
                                        [&](const LooseFile& candidate) { return candidate.id == packed.fileId; });
    // The first file of a component is its key path already.
    if (cabinetFile == owner->files.begin() && cabinetFile != owner->files.end()) return packed.component;
    if (owner->files.empty() && looseFile == owner->looseFiles.begin()) return packed.component;

    PackageComponent own{packed.component + "_k" + packed.fileId.substr(packed.fileId.rfind('_') + 1),
                         owner->directory, owner->condition, {}, false, owner->permanent};
    if (cabinetFile != owner->files.end()) {
        own.files.push_back(*cabinetFile);
        owner->files.erase(cabinetFile);
    } else if (looseFile != owner->looseFiles.end()) {
        own.looseFiles.push_back(*looseFile);
        owner->looseFiles.erase(looseFile);
    } else {
        return packed.component;
    }
    for (auto& [target, indexed] : installedFiles_)
        if (indexed.fileId == packed.fileId) indexed.component = own.id;
    layout_.components.push_back(std::move(own));
    return layout_.components.back().id;
}

bool LayoutParts::hasRow(std::string_view table, std::string_view key) const {
    return std::any_of(layout_.rows.begin(), layout_.rows.end(), [&](const PackageRow& row) {
        const auto* first = row.values.empty() ? nullptr : std::get_if<std::string>(&row.values.front());
        return row.table == table && first && platform::equalsIgnoringCase(*first, key);
    });
}

bool pointsAtInstalledFiles(const DeferredChange& change) {
    return change.action == "Create File Type" || change.action == "Advertised File Type" ||
           change.action == "Advertised Shortcut";
}

}  // namespace kelpack
