#include "tools/kelpack/layout_parts.h"

#include "platform/ascii_text.h"
#include "tools/kelpack/install_file_sources.h"
#include "tools/kelpack/pack_error.h"

namespace kelpack {
namespace {

// A target as installedFile() compares it.
std::string foldedTarget(const std::string& target) {
    std::string folded;
    for (const char c : platform::asciiUpperCase(target))
        if (c != '\\' || folded.empty() || folded.back() != '\\') folded += c;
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

std::string LayoutParts::ownComponent(const InstalledFile& file) { return file.component; }

bool pointsAtInstalledFiles(const DeferredChange& change) {
    return change.action == "Create File Type" || change.action == "Advertised File Type" ||
           change.action == "Advertised Shortcut";
}

}  // namespace kelpack
