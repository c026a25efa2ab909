#include "platform/child_process.h"
#include "platform/platform_error.h"
#include "platform/shell_folders.h"
#include "platform/windows_path.h"
#include "script/actions/changes/change_action_handlers.h"

namespace script {

// Acts at once: runs the native image generator of the .NET Framework 1.1 on the assembly and
// waits for it. Its exit code is not used, and a generator that cannot be started is passed over
// (there is none outside Windows).
void runGenerateNativeImages(ActionContext& command) {
    const std::string program =
        platform::specialFolder(platform::folder::windows) + "Microsoft.NET\\Framework\\v1.1.4322\\ngen.exe";
    const std::string assembly = command.substituted(1);
    const auto nativeProgram = platform::toNativePath(program);
    if (!nativeProgram) return;
    try {
        platform::ChildProcess generator(*nativeProgram, {assembly});
        generator.wait();
    } catch (const platform::PlatformError&) {
        // Not there or not startable.
    }
}

}  // namespace script
