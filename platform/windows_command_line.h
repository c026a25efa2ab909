#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The arguments of an argument text (no program name) as a Windows program's C runtime splits them:
// blanks and tabs separate; "..." groups, also inside an argument; 2n backslashes before a quote give
// n backslashes and a grouping quote, 2n+1 give n backslashes and a literal quote; other backslashes
// are literal; "" inside a group is a literal quote that closes the group; an open group runs to the
// end; "" alone is an empty argument.
std::vector<std::string> splitWindowsArguments(std::string_view text);

// A whole command line: the program first (a quoted part up to the next quote, else up to the first
// blank or tab; backslashes literal), then the arguments as splitWindowsArguments splits them.
// Empty for a text of blanks only.
std::vector<std::string> splitWindowsCommandLine(std::string_view commandLine);

// The same, with an unquoted program part read as the system's process creation reads it: the text up
// to a blank (or the end) is tried, shortest first, and the first that names a program file (as given
// or with ".exe" added) is the program, blanks and all ("C:\Program Files\App\app.exe /min"). When
// none does, the program ends at the first blank.
std::vector<std::string> splitWindowsCommandLine(std::string_view commandLine,
                                                 const std::function<bool(const std::string&)>& isProgramFile);

// An argument handed to a Linux program: a whole absolute Windows path ("C:\...", "z:/...") becomes
// the native path it names, since the program could not use the Windows form; others are unchanged.
std::string nativeArgument(const std::string& argument);

// The argument text split by splitWindowsArguments, each argument through nativeArgument.
std::vector<std::string> nativeProgramArguments(std::string_view argumentText);

}  // namespace platform
