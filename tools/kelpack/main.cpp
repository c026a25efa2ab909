// kelpack: builds a setup package folder from a project folder.
#include <iostream>
#include <string>
#include <vector>

#include "platform/system_info.h"
#include "tools/kelpack/package_builder.h"

namespace {

constexpr int exitBuilt = 0;
constexpr int exitFailed = 1;

constexpr const char* usage = R"(Usage: kelpack <project folder> <output folder>
Builds a setup package from a project folder: project.ini and script.txt (or a raw setup.db), with
optional support/, forms/ (dialogs: N.txt text forms and N.kelf rules, packed as N.dfm and
N.dfm.kelf beside the support files), plugins/, lang.loc, setup.bmp and data/. The run-time library
of every plug-in command (parameter 2, after its "\") is packed beside the support files, taken
from plugins/ or from beside kelpack; a command whose name is no built-in action and whose
parameter 2 names a ".dll" is a plug-in action. The output folder receives
<Name>.exe (the setup program with its setup database), kel.dll, <Name>.res, <Name>.msi and the
optional files; it must be missing, empty or an earlier package, and is replaced only when the
whole package has been built.
Exit status: 0 built, 1 not built (the reason, with file and line, on standard error).
)";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::cout << usage;
        return exitBuilt;
    }
    if (arguments.size() != 2) {
        std::cerr << usage;
        return exitFailed;
    }
    try {
        const std::filesystem::path toolFolder = std::filesystem::path(platform::executablePathNative()).parent_path();
        const kelpack::BuildResult result = kelpack::buildPackage(arguments[0], arguments[1], toolFolder);
        for (const auto& warning : result.warnings) std::cerr << "kelpack: " << warning << "\n";
        std::cout << "kelpack: built " << result.program.string() << "\n";
        return exitBuilt;
    } catch (const std::exception& error) {
        std::cerr << "kelpack: " << error.what() << "\n";
        return exitFailed;
    }
}
