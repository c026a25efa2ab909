#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Reading desktop entries as the desktop does, to check what was written.
namespace testsupport {

// The keys of the [Desktop Entry] group with their string escapes (\s \n \t \r \\) undone;
// empty when the file does not exist.
std::map<std::string, std::string> readDesktopEntry(const std::string& nativePath);

// An Exec value (escapes already undone) split into its arguments by the desktop entry quoting
// rules: blanks separate, "..." groups with \" \` \$ \\ escaped inside, %% is a percent sign.
std::vector<std::string> execArguments(std::string_view exec);

}  // namespace testsupport
