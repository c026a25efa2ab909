#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "script/executor/setup_database.h"

namespace kelpack {

// Where the command at a 0-based script position stands in what the author wrote, e.g.
// "script.txt line 12".
using CommandPlace = std::function<std::string(std::size_t position)>;

// Reads a database text exactly as the setup program will and compiles its script. Raises
// PackError for a text the reader refuses ("<sourceName>: ..."), parallel lists of different
// lengths, product or revision codes that are not GUIDs and compiler errors ("<place>: message").
// Returns the database read.
script::SetupDatabase checkDatabase(const std::string& text, const std::string& sourceName, const CommandPlace& placeOf);

// One warning per active command whose name is neither a built-in action nor a plug-in action
// of the database: such a command does nothing when the script runs.
std::vector<std::string> unknownActionWarnings(const script::SetupDatabase& database, const CommandPlace& placeOf);

}  // namespace kelpack
