#pragma once
#include <string>
#include <string_view>
#include <vector>

// The setup program's command line: switches, NAME=VALUE assignments and the argument text.
namespace package {

struct CommandLine {
    std::string argumentText;               // the raw command line without the program name
    bool silent = false;                    // "/s" or "-s"
    std::string sfxPath;                    // "/m=", lower-cased
    std::string logPath;                    // "/l=" or "-l=", lower-cased
    std::string mediaOverride;              // "/p=" or "-p=", lower-cased
    std::vector<std::string> assignments;   // alternating name, value, in argument order
};

// Reads the arguments (without the program) as the platform split them; switches match on the
// lower-cased argument. The raw command line gives the argument text.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, std::string_view rawCommandLine);

// The raw command line without the program name: a quoted program name loses its closing quote
// and the one character after it; an unquoted one the first blank; no blank gives the empty text.
std::string argumentText(std::string_view rawCommandLine);

// A Windows-style raw command line for a program and its arguments: the elements joined by one
// blank, an element that is empty or holds a blank, tab or double quote written in double quotes
// with inner quotes as \".
std::string rawCommandLine(const std::vector<std::string>& argvWithProgram);

}  // namespace package
