// "Install Service" and "Control Service": the ServiceInstall and ServiceControl rows.
//
//   Install Service  p1 service name (a systemd unit name without ".service", as it stands),
//                    p2 display name (PK_1), p3 the service program (a source file, as it stands),
//                    p4 destination folder (PK_2), p5 arguments (PK_3), p6 description (PK_9),
//                    p7 start type (empty or demand/3, auto/2, disabled/4), p8 error control
//                    (empty or normal/1, ignore/0, critical/3), p9 account (PK_4), p10 password
//                    (PK_5), p11 TRUE: started at installation (and stopped before a repair),
//                    p12 TRUE: wait for start and stop, p13 dependencies separated by ";" (PK_6),
//                    p14 load order group (PK_7), p15 start arguments (PK_8).
//                    Directory PK_2 with the program (the component's key path), a ServiceInstall
//                    row, and a ServiceControl row that stops and deletes it at removal.
//   Control Service  p1 service name (PK_1), p2 start arguments (PK_2), p3 at installation and
//                    p4 at removal: any of start, stop, delete (blanks or commas between),
//                    p5 TRUE: wait. A ServiceControl row.
#include <algorithm>
#include <array>
#include <utility>

#include "platform/ascii_text.h"
#include "platform/systemd_units.h"
#include "tools/kelpack/layout_parts.h"
#include "tools/kelpack/pack_error.h"

namespace kelpack {
namespace {

constexpr int ownProcess = 0x10;
constexpr int start = 0x1, stop = 0x2, remove = 0x8;
constexpr int atRemoval = 4;  // removal events are the installation events shifted by four

void checkServiceName(const std::string& name) {
    if (!platform::serviceUnitName(name))
        throw PackError("the service name \"" + name +
                        "\" cannot be a systemd service name (letters, digits and \":_.-\", not starting with "
                        "\"-\" or \".\")");
}

// A parameter that is empty or one of the words (or their numbers); the number it stands for.
int chosenValue(const DeferredChange& change, int n, const char* what,
                const std::vector<std::pair<std::string, int>>& words, int byDefault) {
    const std::string value = platform::asciiLowerCase(change.parameter(n));
    if (value.empty()) return byDefault;
    std::string listed;
    for (const auto& [word, number] : words) {
        if (value == word || value == std::to_string(number)) return number;
        listed += (listed.empty() ? "" : ", ") + word;
    }
    throw PackError("the " + std::string(what) + " \"" + change.parameter(n) + "\" (parameter " + std::to_string(n) +
                    ") is none of " + listed);
}

// The events of parameter n: start, stop and delete as words separated by blanks or commas.
int controlEvents(const DeferredChange& change, int n) {
    static const std::array<std::pair<const char*, int>, 3> words{{{"start", start}, {"stop", stop}, {"delete", remove}}};
    int events = 0;
    std::string word;
    const std::string text = platform::asciiLowerCase(change.parameter(n)) + " ";
    for (const char c : text) {
        if (c != ' ' && c != ',' && c != '\t') {
            word += c;
            continue;
        }
        if (word.empty()) continue;
        const auto found = std::find_if(words.begin(), words.end(), [&](const auto& entry) { return word == entry.first; });
        if (found == words.end())
            throw PackError("\"" + word + "\" in parameter " + std::to_string(n) + " is none of start, stop and delete");
        events |= found->second;
        word.clear();
    }
    return events;
}

void installService(LayoutParts& parts, const DeferredChange& change) {
    const std::string& name = LayoutParts::staticParameter(change, 1, "service name");
    checkServiceName(name);
    const int startType = chosenValue(change, 7, "start type", {{"auto", 2}, {"demand", 3}, {"disabled", 4}}, 3);
    const int errorControl =
        chosenValue(change, 8, "error control", {{"ignore", 0}, {"normal", 1}, {"critical", 3}}, 1);
    const std::filesystem::path program =
        parts.sourceFile(LayoutParts::staticParameter(change, 3, "the service program"));
    PackageComponent& owner = parts.component(change, parts.propertyDirectory(change, 2));
    owner.files.push_back({"F" + change.key, program.filename().string(), program});
    const auto property = [&](int n) { return LayoutParts::reference(change.parameterProperty(n)); };
    parts.row("ServiceInstall",
        {"ServiceInstall", "Name", "DisplayName", "ServiceType", "StartType", "ErrorControl", "LoadOrderGroup",
         "Dependencies", "StartName", "Password", "Arguments", "Component_", "Description"},
        {"V" + change.key, name, property(1), ownProcess, startType, errorControl, property(7), property(6),
         property(4), property(5), property(3), owner.id, property(9)});
    const int events = ((stop | remove) << atRemoval) | (LayoutParts::staticFlag(change, 11, "start at installation") ? start | stop : 0);
    parts.row("ServiceControl", {"ServiceControl", "Name", "Event", "Arguments", "Wait", "Component_"},
        {"W" + change.key, name, events, property(8), LayoutParts::staticFlag(change, 12, "wait") ? 1 : 0, owner.id});
}

void controlService(LayoutParts& parts, const DeferredChange& change) {
    const std::string& name = change.parameter(1);
    if (name.find('$') == std::string::npos) checkServiceName(name);
    const int events = controlEvents(change, 3) | (controlEvents(change, 4) << atRemoval);
    if (events == 0) throw PackError("nothing to do at installation (parameter 3) or removal (parameter 4)");
    const std::string owner = parts.component(change, "TARGETDIR").id;
    parts.row("ServiceControl", {"ServiceControl", "Name", "Event", "Arguments", "Wait", "Component_"},
        {"W" + change.key, LayoutParts::reference(change.parameterProperty(1)), events,
         LayoutParts::reference(change.parameterProperty(2)), LayoutParts::staticFlag(change, 5, "wait") ? 1 : 0, owner});
}

}  // namespace

void addServiceChange(LayoutParts& parts, const DeferredChange& change) {
    if (change.action == "Install Service")
        installService(parts, change);
    else
        controlService(parts, change);
}

}  // namespace kelpack
