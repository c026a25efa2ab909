#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "script/executor/variable_store.h"

// The component (feature) model: parallel lists of names, states and descriptions, the component
// size list of the setup database and the installed-size baseline. One model for the program,
// used on the main thread.
namespace script {

constexpr const char* predefinedComponentName = "ZOLT-PREDEF-COMPONENT";

class ComponentModel {
public:
    // Start of a run: clears the lists, sets the size list (name, size pairs), sets the baseline to
    // 0 and defines the predefined component with state "TRUE" and no description.
    void reset(std::vector<std::string> componentSizes);

    // Loads a saved selection in maintenance mode (its names and states appended as they are,
    // TARGETDIR, ALLUSERS and STARTMENU set from it) and adds the sizes of the components that are
    // then selected to the installed-size baseline. Nothing happens for a missing file.
    void loadMaintenanceSelection(const std::string& windowsPath, VariableStore& variables);

    // Loads a saved selection in merge mode: every component named in the file with a state there
    // takes that state; names that are not components are ignored, components not in the file keep
    // theirs. Nothing happens for a missing file.
    void mergeSelection(const std::string& windowsPath, VariableStore& variables);

    // Writes the selection file (an existing one is replaced): the lists and the stored values of
    // TARGETDIR, ALLUSERS and STARTMENU; with the data-folder line, the short path of dataFolder.
    void saveSelections(const std::string& windowsPath, bool withDataFolderLine, const std::string& dataFolder,
                        const VariableStore& variables) const;

    // An existing component (first of that name, letter case ignored) keeps its state and only
    // takes the description; a new one is appended with the description and "TRUE" or "FALSE".
    void define(std::string_view name, std::string_view description, bool selected);

    // The lists, parallel by index (0-based). name() and state() throw std::out_of_range past the end.
    std::size_t count() const { return names_.size(); }
    const std::string& name(std::size_t index) const { return names_.at(index); }
    const std::string& state(std::size_t index) const { return states_.at(index); }
    std::optional<std::size_t> find(std::string_view name) const;

    // True when the component exists and its state is true as a boolean text.
    bool isSelected(std::string_view name) const;
    // Every component of that name takes "TRUE" or "FALSE"; an unknown name changes nothing.
    void setState(std::string_view name, bool selected);
    // The install-state choices of the feature tree: one component, or the components of a node
    // and of every node below it. Indexes past the end (a stale tree) are skipped.
    void setStateAt(std::size_t index, bool selected);
    void setStatesAt(const std::vector<std::size_t>& indexes, bool selected);
    // The check marks of the component check list, as (item text, checked) in item order: each
    // item sets the component of that name and every component below it ("item\...").
    void applyCheckMarks(const std::vector<std::pair<std::string, bool>>& items);

    // Description and size of a component; "" and 0 for an unknown one. A size text in the size
    // list that is not a number raises ScriptError.
    std::string description(std::string_view name) const;
    std::int64_t componentSize(std::string_view name) const;

    // Bytes of the selected components (the predefined one included) minus the installed-size
    // baseline; may be negative.
    std::int64_t requiredSpace() const;
    // Free bytes on the file system that holds the expanded TARGETDIR (its nearest existing
    // folder): -1 when it is empty or names a drive that does not exist, 1,048,576 for a network path.
    std::int64_t freeSpace(const VariableStore& variables) const;
    std::int64_t remainingSpace(const VariableStore& variables) const;
    std::int64_t installedSizeBaseline() const { return baseline_; }

private:
    std::int64_t listedSize(std::string_view name) const;
    std::int64_t selectedSize() const;

    std::vector<std::string> names_;
    std::vector<std::string> states_;
    std::vector<std::string> descriptions_;  // may be shorter than names_
    // Upper-cased component name -> size text of its first pair in the size list.
    std::unordered_map<std::string, std::string> sizeTexts_;
    std::int64_t baseline_ = 0;
};

ComponentModel& components();

}  // namespace script
