#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "include/corvanta/plugin.h"
#include "plugins/common/list_text.h"

// The run-time work of the EditFile plug-in.
namespace plugins::editfile {

// $NAME$ references (any letter case) replaced by the variables' values in one pass from left to
// right; inserted values are not searched again; "$NEWLINE$" becomes CR LF; a reference to no
// variable stays as it is.
std::string substituteVariables(std::string_view text, const std::vector<Variable>& variables);

// Every doubled backslash turned into one, left to right; a text that began with two backslashes
// (a network path) keeps its leading pair.
std::string collapseDoubledBackslashes(std::string_view text, bool keepNetworkPrefix);

// Replaces every occurrence of `findText` (case-sensitive, left to right) in the text file
// (Windows path) by `replacement`. The new content goes into a temporary file beside the file,
// which then takes the file's place with its permissions; a link is followed to the file it names.
// False, with the file as it was, when the text to find is empty, the file cannot be read or the
// new content cannot be put in place. A file without the text is left untouched (true).
bool replaceInFile(const std::string& filePath, std::string_view findText, std::string_view replacement);

// The whole action: the fields substituted from the variables, the file edited, and the variables
// text returned with the result variable set to "SUCCESS" or "ERROR". Nothing (the store stays as
// it is) when no result variable is named. The progress callback gets 0 and "EditFile" first — an
// answer of 0 stops the action and returns the variables unchanged — and 100 at the end.
std::optional<std::string> runEditFile(std::string_view variables, std::string_view parameters,
                                       CorvantaProgressCallback progress);

}  // namespace plugins::editfile
