#include "platform/windows_command_line.h"

#include <cctype>

#include "platform/windows_path.h"

namespace platform {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t skipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && isBlank(text[at])) ++at;
    return at;
}

}  // namespace

std::vector<std::string> splitWindowsArguments(std::string_view text) {
    std::vector<std::string> arguments;
    std::size_t at = skipBlanks(text, 0);
    while (at < text.size()) {
        std::string argument;
        bool grouped = false;
        while (at < text.size() && (grouped || !isBlank(text[at]))) {
            if (text[at] == '\\') {
                std::size_t backslashes = 0;
                while (at < text.size() && text[at] == '\\') ++backslashes, ++at;
                if (at < text.size() && text[at] == '"') {
                    argument.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        argument += '"';
                        ++at;
                    }
                } else {
                    argument.append(backslashes, '\\');
                }
            } else if (text[at] == '"') {
                ++at;
                if (grouped && at < text.size() && text[at] == '"') {
                    argument += '"';
                    ++at;
                }
                grouped = !grouped;
            } else {
                argument += text[at++];
            }
        }
        arguments.push_back(std::move(argument));
        at = skipBlanks(text, at);
    }
    return arguments;
}

std::vector<std::string> splitWindowsCommandLine(std::string_view commandLine) {
    std::size_t at = skipBlanks(commandLine, 0);
    if (at == commandLine.size()) return {};
    std::string program;
    if (commandLine[at] == '"') {
        const std::size_t close = commandLine.find('"', at + 1);
        const std::size_t end = close == std::string_view::npos ? commandLine.size() : close;
        program.assign(commandLine.substr(at + 1, end - at - 1));
        at = close == std::string_view::npos ? end : close + 1;
    } else {
        const std::size_t start = at;
        while (at < commandLine.size() && !isBlank(commandLine[at])) ++at;
        program.assign(commandLine.substr(start, at - start));
    }
    std::vector<std::string> parts{std::move(program)};
    for (std::string& argument : splitWindowsArguments(commandLine.substr(at))) parts.push_back(std::move(argument));
    return parts;
}

std::vector<std::string> splitWindowsCommandLine(std::string_view commandLine,
                                                 const std::function<bool(const std::string&)>& isProgramFile) {
    const std::size_t start = skipBlanks(commandLine, 0);
    if (start == commandLine.size() || commandLine[start] == '"') return splitWindowsCommandLine(commandLine);
    for (std::size_t end = start; end <= commandLine.size(); ++end) {
        if (end < commandLine.size() && !isBlank(commandLine[end])) continue;
        const std::string candidate(commandLine.substr(start, end - start));
        for (const std::string& program : {candidate, candidate + ".exe"}) {
            if (!isProgramFile(program)) continue;
            std::vector<std::string> parts{program};
            for (std::string& argument : splitWindowsArguments(commandLine.substr(end))) parts.push_back(std::move(argument));
            return parts;
        }
    }
    return splitWindowsCommandLine(commandLine);
}

std::string nativeArgument(const std::string& argument) {
    const bool windowsPath = argument.size() >= 3 && std::isalpha(static_cast<unsigned char>(argument[0])) &&
                             argument[1] == ':' && (argument[2] == '\\' || argument[2] == '/');
    return windowsPath ? toNativePath(argument).value_or(argument) : argument;
}

std::vector<std::string> nativeProgramArguments(std::string_view argumentText) {
    std::vector<std::string> arguments = splitWindowsArguments(argumentText);
    for (auto& argument : arguments) argument = nativeArgument(argument);
    return arguments;
}

}  // namespace platform
