#include "script/actions/programs/program_file.h"

#include "platform/child_process.h"
#include "platform/file_utils.h"
#include "platform/program_start.h"
#include "platform/windows_path.h"

namespace script {

std::optional<std::string> programFileFor(const std::string& program) {
    std::optional<std::string> native = platform::toNativePath(program);
    if (!native) return std::nullopt;
    if (platform::fileExists(program)) return native;
    const bool bareName = program.find_first_of("\\/") == std::string::npos;
    return bareName ? platform::findProgramOnPath(program) : std::nullopt;
}

void allowProgramExecution(const std::string& nativePath) {
    if (platform::isDirectlyExecutableFile(nativePath)) platform::allowExecutionWhereReadable(nativePath);
}

}  // namespace script
