#include "launcher/qt_runtime_folder.h"

#include <exception>
#include <optional>

#include "package/work_folder.h"
#include "platform/environment.h"
#include "platform/file_utils.h"
#include "platform/program_start.h"
#include "platform/temp_folder.h"
#include "platform/windows_path.h"

namespace launcher {
namespace {

constexpr const char* runtimeVariable = "XDG_RUNTIME_DIR";

}  // namespace

QtRuntimeFolder::QtRuntimeFolder() {
    const std::optional<std::string> current = platform::environmentVariable(runtimeVariable);
    if (current && !current->empty()) return;
    std::optional<std::string> native;
    try {
        folder_ = package::createNumberedPrivateFolder(platform::tempFolder(), "kelqt");
        native = platform::toNativePath(platform::removeTrailingBackslash(folder_));
    } catch (const std::exception&) {
        // Without a folder of its own Qt takes its default one; the run goes on.
    }
    if (!native) return;
    platform::setEnvironmentVariable(runtimeVariable, *native);
    // The folder goes when the setup ends; the programs it starts may live on and keep what they had.
    platform::keepVariableFromPrograms(runtimeVariable, current);
}

QtRuntimeFolder::~QtRuntimeFolder() { remove(); }

void QtRuntimeFolder::remove() {
    if (folder_.empty()) return;
    platform::setEnvironmentVariable(runtimeVariable, std::nullopt);
    package::removeWorkFolder(folder_);
    folder_.clear();
}

}  // namespace launcher
