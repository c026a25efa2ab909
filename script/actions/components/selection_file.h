#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The feature selection file (".dat"): component names, "$", their states, "$", the values of
// TARGETDIR, ALLUSERS and STARTMENU and, in the copy kept in the maintenance cache, the short path
// of the data folder. Lines end with CR LF.
namespace script {

// The variables whose values a selection file carries, in file order.
constexpr std::array<const char*, 3> selectionVariableNames = {"TARGETDIR", "ALLUSERS", "STARTMENU"};

struct FeatureSelection {
    std::vector<std::string> names;
    std::vector<std::string> states;  // as written; a file may hold fewer states than names
    // The values of selectionVariableNames as far as the file holds them; empty when the file has
    // no second "$" line.
    std::vector<std::string> variableValues;
    std::optional<std::string> dataFolder;  // written only; reading leaves it empty
};

// Reads a selection file's text; lines may end with CR LF or LF. Lines after the values are
// ignored.
FeatureSelection parseFeatureSelection(std::string_view text);

// The file text of a selection: one state per name (names beyond the states are left out), and
// exactly three value lines. A line break (CR LF, or a lone CR or LF) inside a value is written
// "$NEWLINE$" so that it cannot shift the lines after it.
std::string formatFeatureSelection(const FeatureSelection& selection);

}  // namespace script
