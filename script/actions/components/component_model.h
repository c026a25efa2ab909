#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "script/mscriptexec/variable_store.h"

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

    // The rest of the model (define, states, save/load, sizes, format) is declared with its
    // implementation.
};

ComponentModel& components();

}  // namespace script
