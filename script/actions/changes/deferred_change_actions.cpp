#include "script/actions/changes/deferred_change_actions.h"

#include <algorithm>

namespace script {
namespace {

constexpr int firstParameter[] = {1};
constexpr int thirdParameter[] = {3};
constexpr int fourthParameter[] = {4};
constexpr int service[] = {2, 4, 5, 9, 10, 13, 14, 15, 6};
constexpr int serviceControl[] = {1, 2};
constexpr int registryValue[] = {3, 4, 5};
constexpr int fileType[] = {1, 2, 3, 4, 5};
constexpr int advertisedFileType[] = {1, 2};
constexpr int shortcut[] = {3, 1, 5, 6};
constexpr int environmentValue[] = {2};
constexpr int iniEntry[] = {1, 4, 5, 6};
constexpr int localCopy[] = {1, 3};

constexpr DeferredChangeAction actions[] = {
    {"Create Folder", "CF", 1, firstParameter, false},
    {"Install Files", "IF", 12, thirdParameter, true},
    {"Install Assembly", "IA", 3, thirdParameter, true},
    {"Install ODBC Driver", "OD", 6, fourthParameter, true},
    {"Install Service", "IS", 15, service, true},
    {"Control Service", "SC", 5, serviceControl, false},
    {"Create ODBC DSN", "OS", 4, {}, false},
    {"Write Registry", "WR", 7, registryValue, false},
    {"Create File Type", "FT", 7, fileType, false},
    {"Advertised File Type", "AT", 7, advertisedFileType, false},
    {"Create Shortcut", "CS", 9, shortcut, false},
    {"Advertised Shortcut", "AS", 9, shortcut, false},
    {"Set Environment", "SE", 6, environmentValue, false},
    {"Edit INI File", "EI", 6, iniEntry, false},
    {"Delete Files", "DF", 4, firstParameter, false},
    {"Copy/Move Local Files", "CL", 6, localCopy, false},
};

}  // namespace

std::span<const DeferredChangeAction> deferredChangeActions() { return actions; }

const DeferredChangeAction* findDeferredChangeAction(std::string_view name) {
    const auto found = std::find_if(std::begin(actions), std::end(actions),
                                    [name](const DeferredChangeAction& action) { return action.name == name; });
    return found == std::end(actions) ? nullptr : found;
}

}  // namespace script
