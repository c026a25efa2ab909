#include "platform/desktop_windows/desktop_windows.h"
#include "script/actions/programs/program_action_handlers.h"
#include "script/actions/programs/window_match.h"

namespace script {

std::optional<std::size_t> firstMatchingWindow(const std::vector<platform::DesktopWindow>& windows,
                                               std::string_view titlePart, std::string_view classPart) {
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (windows[i].title.find(titlePart) != std::string::npos &&
            windows[i].className.find(classPart) != std::string::npos)
            return i;
    return std::nullopt;
}

// Terminate Program: title part, class part. Ten rounds, each asking the first matching window to
// close without waiting for it, so a slow window is asked up to ten times and up to ten quick ones
// are reached. Nothing is reported, whether a window matched or not; without an X display no
// window ever matches.
void runTerminateProgram(ActionContext& command) {
    const std::string titlePart = command.path(1);
    const std::string classPart = command.path(2);
    if (titlePart.empty() && classPart.empty()) return;
    const platform::DesktopWindows desktop;
    if (!desktop.connected()) return;
    constexpr int rounds = 10;
    for (int round = 0; round < rounds; ++round) {
        const std::vector<platform::DesktopWindow> windows = desktop.topLevelWindows();
        if (const auto match = firstMatchingWindow(windows, titlePart, classPart))
            desktop.askToClose(windows[*match].id);
    }
}

}  // namespace script
