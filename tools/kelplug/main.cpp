// kelplug: calls the exports of a plug-in library from the command line, so that plug-in authors
// can try their libraries without the authoring tool and without a setup.
#include <QApplication>

#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/qt_event_pump.h"
#include "dialogs/qt_message_box.h"
#include "platform/display.h"
#include "tools/kelplug/plugin_commands.h"

namespace {

constexpr const char* usage = R"(Usage: kelplug [--silent] <library> <command> [arguments]
Calls the exports of a plug-in library the way the authoring tool and the setup program do.
  edit [<parameter text>]    DesignTimeEdit: shows the editor for the parameter text and prints the
                             new parameter text; exit status 3 when the editor is cancelled
  text <parameter text>      DesignTimeText: prints the one-line description
  about                      AboutPlugIn: shows the about box and prints its answer
  build                      CompileTimeBuild: prints TRUE or FALSE
  run [--cancel] <variables text> <parameter text>
                             RunTimeExecute on a worker thread: prints the returned variables text
                             (name,value,... as the setup program passes its variables; "-" reads
                             it from standard input); progress reports go to standard error;
                             exit status 3 when the plug-in returns -1. With --cancel the progress
                             callback asks the plug-in to stop.
Message boxes of the plug-in show on the display; with --silent, or without a display, they are
written to standard error and answered with their default button, and edit is refused.
Exit status: 0 done, 1 the library or the call failed (the reason on standard error), 2 bad
arguments, 3 no result.
)";

// The GUI of a kelplug run: the application, Qt message boxes and the wait step's event pump.
class Gui {
public:
    Gui() : application_(argc_, argv_) { script::installEventPump(&pump_); }
    ~Gui() { script::installEventPump(nullptr); }

private:
    int argc_ = 1;
    char name_[8] = "kelplug";
    char* argv_[2] = {name_, nullptr};
    QApplication application_;
    dialogs::QtMessageBoxPresenter messageBoxes_;
    dialogs::QtEventPump pump_;
};

std::string standardInput() {
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

int dispatch(const std::string& library, const std::string& command, std::vector<std::string> arguments, bool gui) {
    if (command == "edit" && arguments.size() <= 1)
        return kelplug::editParameters(library, arguments.empty() ? std::string() : arguments[0], gui);
    if (command == "text" && arguments.size() == 1) return kelplug::describeParameters(library, arguments[0]);
    if (command == "about" && arguments.empty()) return kelplug::showAbout(library);
    if (command == "build" && arguments.empty()) return kelplug::compileTimeBuild(library);
    if (command == "run") {
        const bool cancel = !arguments.empty() && arguments[0] == "--cancel";
        if (cancel) arguments.erase(arguments.begin());
        if (arguments.size() == 2) {
            const std::string variables = arguments[0] == "-" ? standardInput() : arguments[0];
            return kelplug::runTimeExecute(library, variables, arguments[1], cancel, gui);
        }
    }
    std::cerr << usage;
    return kelplug::exitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::cout << usage;
        return kelplug::exitDone;
    }
    const bool silent = !arguments.empty() && arguments[0] == "--silent";
    if (silent) arguments.erase(arguments.begin());
    if (arguments.size() < 2) {
        std::cerr << usage;
        return kelplug::exitUsage;
    }
    const std::string library = arguments[0];
    const std::string command = arguments[1];
    arguments.erase(arguments.begin(), arguments.begin() + 2);

    try {
        std::unique_ptr<Gui> gui;
        if (!silent && platform::displayAvailable()) gui = std::make_unique<Gui>();
        return dispatch(library, command, arguments, gui != nullptr);
    } catch (const std::exception& error) {
        std::cerr << "kelplug: " << error.what() << "\n";
        return kelplug::exitFailed;
    }
}
