#include "tools/kelpack/known_actions.h"

#include <algorithm>
#include <iterator>

namespace kelpack {
namespace {

constexpr std::string_view names[] = {
    "If", "Else If", "Else", "End", "Wizard Loop", "Label", "GoTo Label", "Comment", "Ignore",
    "Set Variable", "Terminate Install", "Web Media Block", "Display Dialog", "Hide Dialog",
    "Define Component", "Set Component State", "Get Component State", "Load Feature Selections",
    "Save Feature Selections", "Parse String", "Mathematics", "Convert Path", "Extract Path",
    "Get Temporary File", "Get Environment", "Get Folder Location", "Get System Settings",
    "Does File/Folder Exist", "Read from Text File", "Write to Text File", "Get INI File Settings",
    "Get File Version", "Check File Version", "Read Registry", "Is MSI Setup Installed", "Run Program",
    "Run Program As", "MessageBox", "Terminate Program", "Reboot Computer", "Reboot and Resume",
    "Register Library", "Create IIS Site", "Delete IIS Site", "Control IIS Site", "Get IIS Site Index",
    "Create Virtual Folder", "Delete Virtual Folder", "Get IIS Property", "Set IIS Property",
    "IIS Anonymous User", "Create Share", "Delete Share", "Set Access Control", "Install Files",
    "Copy/Move Local Files", "Delete Files", "Create Folder", "Create Shortcut", "Advertised Shortcut",
    "Create File Type", "Advertised File Type", "Write Registry", "Delete Registry", "Edit INI File",
    "Set Environment", "Install Service", "Control Service", "Install ODBC Driver", "Create ODBC DSN",
    "Install Assembly", "Generate Native Images", "Apply Changes", "Apply Patch",
};

}  // namespace

std::span<const std::string_view> builtInActionNames() { return names; }

bool isBuiltInAction(std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace kelpack
