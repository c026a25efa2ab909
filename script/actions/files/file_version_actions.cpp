#include <array>
#include <cstdint>

#include "script/actions/files/file_action_handlers.h"
#include "script/file_version.h"

namespace script {
namespace {

using VersionNumbers = std::array<std::uint32_t, 4>;

VersionNumbers numbersOf(const FileVersion& version) {
    return {version.major, version.minor, version.release, version.build};
}

// Up to four numbers separated by "." from the left: a number followed by "." must be an integer
// (ScriptError otherwise), the last one counts as 0 when it is none; missing numbers are 0 and
// numbers after the fourth are ignored. Negative numbers compare as their unsigned 32-bit form.
VersionNumbers parseReferenceVersion(std::string_view text) {
    VersionNumbers numbers{};
    for (std::uint32_t& number : numbers) {
        if (text.empty()) break;
        const std::size_t dot = text.find('.');
        if (dot != std::string_view::npos) {
            number = static_cast<std::uint32_t>(integerOrThrow(text.substr(0, dot)));
            text.remove_prefix(dot + 1);
        } else {
            number = static_cast<std::uint32_t>(textToInteger(text).value_or(0));
            text = {};
        }
    }
    return numbers;
}

}  // namespace

void runGetFileVersion(ActionContext& context) {
    const std::string version = fileVersion(context.path(1)).text();
    context.setResult(context.resultReference(2), version);
}

// "TRUE" when the file's version is newer than the reference version.
void runCheckFileVersion(ActionContext& context) {
    const std::string resultName = context.resultVariable(1);
    const VersionNumbers version = numbersOf(fileVersion(context.path(2)));
    const VersionNumbers reference = context.flag(3) ? numbersOf(fileVersion(context.path(4)))
                                                     : parseReferenceVersion(context.substituted(5));
    context.setResult(resultName, booleanToText(version > reference));
}

}  // namespace script
