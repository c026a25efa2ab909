/*
 * Turns the platform-split arguments and the raw command line into a CommandLine. Each argument is
 * lower-cased once and then tested for the silent switch and for three value switches, each of
 * which keeps only its first match. Each argument is also tested, in its original case, for a
 * NAME=VALUE assignment. rawCommandLine goes the other way and joins argv into Windows-style text,
 * whose program name argumentText can strip again.
 */
#include "package/command_line.h"

#include <algorithm>

#include "platform/ascii_text.h"

namespace package {
namespace {

// The pattern may occur anywhere in the text, not only at its start; an empty pattern list gives
// false.
bool containsAny(std::string_view text, std::initializer_list<std::string_view> patterns) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [text](std::string_view pattern) { return text.find(pattern) != std::string_view::npos; });
}

// The first argument holding one of the patterns, lower-cased, minus its first three characters
// (whatever they are: the switch may stand after other characters).
void takeFirstSwitchValue(std::string& target, bool& taken, const std::string& lowerArgument,
                          std::initializer_list<std::string_view> patterns) {
    // Once a value is taken, later arguments with the same switch are ignored, so "/l=a" followed
    // by "/l=b" keeps "a".
    if (taken || !containsAny(lowerArgument, patterns)) return;
    // The argument holds a three-character pattern, so substr(3) cannot throw; "/l=c:\log" gives
    // "c:\log", but "x/m=foo" gives "=foo".
    target = lowerArgument.substr(3);
    taken = true;
}

// A leading '/' or '-' marks a switch, so "/p=media" is no assignment, while "Name=a" is.
bool isAssignment(std::string_view argument) {
    return !argument.empty() && argument.front() != '/' && argument.front() != '-' &&
           argument.find('=') != std::string_view::npos;
}

std::string quoteIfNeeded(std::string_view element) {
    // An empty element still becomes "" so it keeps its place; only double quotes are escaped, and
    // backslashes pass unchanged.
    if (!element.empty() && element.find_first_of(" \t\"") == std::string_view::npos) return std::string(element);
    std::string quoted = "\"";
    for (char c : element) {
        if (c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

std::string argumentText(std::string_view rawCommandLine) {
    if (!rawCommandLine.empty() && rawCommandLine.front() == '"') {
        const std::size_t closingQuote = rawCommandLine.find('"', 1);
        // The check keeps substr in range: a closing quote that is the last character gives empty
        // text, and "\"C:\a b\setup.exe\" /s" gives "/s".
        if (closingQuote == std::string_view::npos || closingQuote + 2 > rawCommandLine.size()) return {};
        return std::string(rawCommandLine.substr(closingQuote + 2));
    }
    // Unquoted: everything after the first blank, so "setup.exe /s x=1" gives "/s x=1".
    const std::size_t blank = rawCommandLine.find(' ');
    if (blank == std::string_view::npos) return {};
    return std::string(rawCommandLine.substr(blank + 1));
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments, std::string_view rawCommandLine) {
    CommandLine result;
    result.argumentText = argumentText(rawCommandLine);
    bool sfxTaken = false, logTaken = false, mediaTaken = false;
    for (const std::string& argument : arguments) {
        const std::string lower = platform::asciiLowerCase(argument);
        if (lower == "/s" || lower == "-s") result.silent = true;
        takeFirstSwitchValue(result.sfxPath, sfxTaken, lower, {"/m="});
        takeFirstSwitchValue(result.logPath, logTaken, lower, {"/l=", "-l="});
        takeFirstSwitchValue(result.mediaOverride, mediaTaken, lower, {"/p=", "-p="});
        if (isAssignment(argument)) {
            // The split is at the first '=': "NAME=a=b" gives the name "NAME" and the value "a=b".
            const std::size_t equals = argument.find('=');
            result.assignments.push_back(argument.substr(0, equals));
            result.assignments.push_back(argument.substr(equals + 1));
        }
    }
    return result;
}

std::string rawCommandLine(const std::vector<std::string>& argvWithProgram) {
    std::string line;
    for (std::size_t i = 0; i < argvWithProgram.size(); ++i) {
        if (i > 0) line += ' ';
        line += quoteIfNeeded(argvWithProgram[i]);
    }
    return line;
}

}  // namespace package
