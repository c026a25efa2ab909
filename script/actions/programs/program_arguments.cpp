#include "script/actions/programs/program_arguments.h"

#include <cctype>

#include "platform/windows_command_line.h"
#include "platform/windows_path.h"

namespace script {
namespace {

bool isAbsoluteWindowsPath(std::string_view text) {
    return text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
           text[2] == '\\';
}

}  // namespace

std::vector<std::string> programArguments(std::string_view argumentText) {
    std::vector<std::string> arguments = platform::splitWindowsArguments(argumentText);
    for (auto& argument : arguments) {
        if (!isAbsoluteWindowsPath(argument)) continue;
        if (auto native = platform::toNativePath(argument)) argument = *native;
    }
    return arguments;
}

}  // namespace script
