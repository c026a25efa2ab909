#pragma once
#include <functional>
#include <string>
#include <vector>

// The standard actions of an installer package's sequence tables, at the sequence numbers Windows
// Installer's documentation suggests: the actions every installation runs, and for each table that
// holds rows the actions that process it at installation and at removal.
namespace kelpack {

struct SequenceRow {
    std::string table;   // InstallExecuteSequence, InstallUISequence, AdminExecuteSequence, AdvtExecuteSequence
    std::string action;
    int sequence = 0;
};

// The rows a package needs; `hasRows` says whether a table of the package holds rows.
std::vector<SequenceRow> standardSequenceRows(const std::function<bool(const std::string& table)>& hasRows);

}  // namespace kelpack
