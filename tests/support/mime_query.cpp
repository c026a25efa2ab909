#include "tests/support/mime_query.h"

#include "platform/child_process.h"

namespace testsupport {
namespace {

std::string xdgMime(const Sandbox& sandbox, const std::vector<std::string>& arguments) {
    platform::ChildProcessOptions options;
    options.environment = {"XDG_CURRENT_DESKTOP=X-Generic",
                           "XDG_DATA_HOME=" + sandbox.home() + "/.local/share",
                           "XDG_DATA_DIRS=" + sandbox.root() + "/usr/local/share",
                           "XDG_CONFIG_HOME=" + sandbox.home() + "/.config",
                           "XDG_CONFIG_DIRS=" + sandbox.root() + "/etc/xdg"};
    std::string output = platform::runProgram("xdg-mime", arguments, options).standardOutput;
    while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
    return output;
}

}  // namespace

std::optional<std::string> missingMimeTools() {
    for (const char* tool : {"xdg-mime", "mimetype", "update-mime-database"})
        if (!platform::findProgramOnPath(tool)) return std::string(tool) + " is not installed";
    return std::nullopt;
}

std::string mimeFiletype(const Sandbox& sandbox, const std::string& nativeFile) {
    return xdgMime(sandbox, {"query", "filetype", nativeFile});
}

std::string mimeDefault(const Sandbox& sandbox, const std::string& type) {
    return xdgMime(sandbox, {"query", "default", type});
}

}  // namespace testsupport
