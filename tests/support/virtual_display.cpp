#include "tests/support/virtual_display.h"

#include <vector>

namespace testsupport {

VirtualDisplay::VirtualDisplay(const std::string& screen, const std::vector<std::string>& environment) {
    const auto xvfb = platform::findProgramOnPath("Xvfb");
    if (!xvfb) return;
    platform::ChildProcessOptions options;
    options.environment = environment;
    server_ = std::make_unique<platform::ChildProcess>(
        *xvfb, std::vector<std::string>{"-displayfd", "1", "-nolock", "-noreset", "-nolisten", "unix", "-listen", "tcp",
                                        "-screen", "0", screen},
        options);
    // Xvfb writes the display number once it accepts connections.
    platform::OutputLine line;
    while (server_->readLine(line) == platform::ChildProcess::ReadResult::line)
        if (line.stream == platform::OutputStream::standardOutput) {
            name_ = "127.0.0.1:" + line.text;
            return;
        }
}

}  // namespace testsupport
