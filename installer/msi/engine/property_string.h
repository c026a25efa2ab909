#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The property string given to an installation, in msiexec syntax: assignments NAME=value
// separated by blanks, tabs or line breaks. A value may hold double-quoted parts, in which blanks and
// line breaks are kept and a doubled quote stands for one quote: NAME="v ""q"" x" gives v "q" x.
namespace installer::msi {

using PropertyAssignments = std::vector<std::pair<std::string, std::string>>;

// The assignments in order (a later one for the same name wins when applied). Throws
// CommandLineError for a quote that is not closed, an assignment without a name or a word that
// is not an assignment.
PropertyAssignments parsePropertyString(std::string_view text);

}  // namespace installer::msi
