#include "script/actions/components/component_model.h"

#include <algorithm>
#include <limits>

#include "platform/ascii_text.h"
#include "platform/file_replace.h"
#include "platform/file_utils.h"
#include "platform/windows_path.h"
#include "script/actions/components/selection_file.h"
#include "script/executor/action_context.h"
#include "script/executor/script_error.h"

namespace script {
namespace {

// The selection file at that path, read, or nothing when there is no file there (a folder is none).
std::optional<FeatureSelection> readSelection(const std::string& windowsPath) {
    if (!platform::fileExists(windowsPath) || platform::folderExists(windowsPath)) return std::nullopt;
    return parseFeatureSelection(platform::readFile(windowsPath));
}

// TARGETDIR, ALLUSERS and STARTMENU from the values the file holds.
void setSelectionVariables(const FeatureSelection& selection, VariableStore& variables) {
    for (std::size_t i = 0; i < selection.variableValues.size(); ++i)
        variables.define(selectionVariableNames[i], selection.variableValues[i]);
}

// A name of the check list covers the component of that name and every component below it.
bool coversComponent(std::string_view item, std::string_view componentName) {
    if (componentName.size() < item.size()) return false;
    if (!platform::equalsIgnoringCase(componentName.substr(0, item.size()), item)) return false;
    return componentName.size() == item.size() || componentName[item.size()] == '\\';
}

std::int64_t clampedFreeSpace(std::string_view windowsPath) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const std::uint64_t bytes = platform::freeSpace(windowsPath);
    return static_cast<std::int64_t>(bytes > largest ? largest : bytes);
}

}  // namespace

void ComponentModel::reset(std::vector<std::string> componentSizes) {
    names_.clear();
    states_.clear();
    descriptions_.clear();
    sizeTexts_.clear();
    for (std::size_t i = 0; i + 1 < componentSizes.size(); i += 2)
        sizeTexts_.emplace(platform::asciiUpperCase(componentSizes[i]), std::move(componentSizes[i + 1]));
    baseline_ = 0;
    define(predefinedComponentName, "", true);
}

void ComponentModel::loadMaintenanceSelection(const std::string& windowsPath, VariableStore& variables) {
    const auto selection = readSelection(windowsPath);
    if (!selection) return;
    // Only names with a state are taken, so the lists stay parallel.
    const std::size_t pairs = std::min(selection->names.size(), selection->states.size());
    names_.insert(names_.end(), selection->names.begin(), selection->names.begin() + pairs);
    states_.insert(states_.end(), selection->states.begin(), selection->states.begin() + pairs);
    setSelectionVariables(*selection, variables);
    baseline_ += selectedSize();
}

void ComponentModel::mergeSelection(const std::string& windowsPath, VariableStore& variables) {
    const auto selection = readSelection(windowsPath);
    if (!selection) return;
    const std::size_t pairs = std::min(selection->names.size(), selection->states.size());
    for (std::size_t entry = 0; entry < pairs; ++entry) {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (platform::equalsIgnoringCase(names_[i], selection->names[entry])) states_[i] = selection->states[entry];
    }
    setSelectionVariables(*selection, variables);
}

void ComponentModel::saveSelections(const std::string& windowsPath, bool withDataFolderLine,
                                    const std::string& dataFolder, const VariableStore& variables) const {
    FeatureSelection selection{names_, states_, {}, std::nullopt};
    for (const char* name : selectionVariableNames)
        selection.variableValues.push_back(variables.isDefined(name) ? variables.get(name) : "");
    if (withDataFolderLine) selection.dataFolder = platform::shortPath(dataFolder);
    platform::replaceFileContent(windowsPath, formatFeatureSelection(selection));
}

void ComponentModel::define(std::string_view name, std::string_view description, bool selected) {
    if (const auto index = find(name)) {
        if (descriptions_.size() <= *index) descriptions_.resize(*index + 1);
        descriptions_[*index] = description;
        return;
    }
    names_.emplace_back(name);
    states_.push_back(booleanToText(selected));
    descriptions_.resize(names_.size() - 1);
    descriptions_.emplace_back(description);
}

std::optional<std::size_t> ComponentModel::find(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (platform::equalsIgnoringCase(names_[i], name)) return i;
    return std::nullopt;
}

bool ComponentModel::isSelected(std::string_view name) const {
    const auto index = find(name);
    return index && textToBoolean(states_[*index]);
}

void ComponentModel::setState(std::string_view name, bool selected) {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (platform::equalsIgnoringCase(names_[i], name)) states_[i] = booleanToText(selected);
}

void ComponentModel::setStateAt(std::size_t index, bool selected) {
    if (index < states_.size()) states_[index] = booleanToText(selected);
}

void ComponentModel::setStatesAt(const std::vector<std::size_t>& indexes, bool selected) {
    for (const std::size_t index : indexes) setStateAt(index, selected);
}

void ComponentModel::applyCheckMarks(const std::vector<std::pair<std::string, bool>>& items) {
    for (const auto& [text, checked] : items) {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (coversComponent(text, names_[i])) states_[i] = booleanToText(checked);
    }
}

std::string ComponentModel::description(std::string_view name) const {
    const auto index = find(name);
    return index && *index < descriptions_.size() ? descriptions_[*index] : std::string();
}

std::int64_t ComponentModel::componentSize(std::string_view name) const {
    return find(name) ? listedSize(name) : 0;
}

std::int64_t ComponentModel::requiredSpace() const { return selectedSize() - baseline_; }

std::int64_t ComponentModel::freeSpace(const VariableStore& variables) const {
    const std::string target = variables.getExpanded("TARGETDIR");
    if (target.empty()) return -1;
    const bool networkPath = target.starts_with("\\\\");
    if (!networkPath && !platform::folderExists(std::string(1, target.front()) + ":\\")) return -1;
    // Measured on the file system that will hold the folder: its nearest existing folder's.
    return clampedFreeSpace(target);
}

std::int64_t ComponentModel::remainingSpace(const VariableStore& variables) const {
    std::int64_t remaining = 0;
    if (__builtin_sub_overflow(freeSpace(variables), requiredSpace(), &remaining))
        return std::numeric_limits<std::int64_t>::max();  // only a hugely negative requirement overflows
    return remaining;
}

std::int64_t ComponentModel::listedSize(std::string_view name) const {
    const auto found = sizeTexts_.find(platform::asciiUpperCase(name));
    if (found == sizeTexts_.end()) return 0;
    if (const auto size = textToInteger64(found->second)) return *size;
    throw ScriptError("The size of component \"" + std::string(name) + "\" in the setup database is not a number: \"" +
                      found->second + "\"");
}

// Sizes up to the largest 64-bit number are accepted, so their sum stops there instead of
// overflowing.
std::int64_t ComponentModel::selectedSize() const {
    std::int64_t total = 0;
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (textToBoolean(states_[i]) && __builtin_add_overflow(total, listedSize(names_[i]), &total))
            total = std::numeric_limits<std::int64_t>::max();
    return total;
}

ComponentModel& components() {
    static ComponentModel model;
    return model;
}

}  // namespace script
