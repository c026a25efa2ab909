#include "tools/kelplug/plugin_commands.h"

#include <atomic>
#include <iostream>
#include <optional>

#include "include/corvanta/plugin.h"
#include "platform/dynamic_library.h"
#include "platform/windows_path.h"
#include "pluginhost/plugin_call.h"
#include "pluginhost/two_call_protocol.h"
#include "script/executor/wait_step.h"
#include "script/executor/worker_thread.h"

namespace kelplug {
namespace {

std::atomic<bool> cancelRequested{false};

std::int32_t CORVANTA_CALL reportProgress(std::int32_t percentage, const char* text) {
    std::cerr << "kelplug: progress " << percentage << ' ' << (text ? text : "") << std::endl;
    return cancelRequested ? 0 : 1;
}

// A design-time export: the loaded library and the function, or a message naming what is missing.
template <typename Function>
class DesignTimeExport {
public:
    DesignTimeExport(const std::string& library, const char* name)
        : library_(pluginhost::absoluteLibraryPath(platform::toWindowsPath(library))),
          function_(pluginhost::exportedFunction<Function>(library_, name)) {
        if (!function_) throw std::runtime_error(library + " has no export " + name);
    }
    Function operator*() const { return function_; }

private:
    platform::DynamicLibrary library_;
    Function function_;
};

// Prints the text an export gave; a failure is reported and fails.
int printOutcome(const std::string& failure, const std::optional<std::string>& text, const std::string& exportName) {
    if (!failure.empty()) {
        std::cerr << "kelplug: " << exportName << ": " << failure << "\n";
        return exitFailed;
    }
    if (!text) return exitNoResult;
    std::cout << *text << "\n";
    return exitDone;
}

int printOutcome(const pluginhost::TwoCallOutcome& outcome, const std::string& exportName) {
    return printOutcome(outcome.failure, outcome.text, exportName);
}

}  // namespace

int editParameters(const std::string& library, const std::string& parameters, bool gui) {
    if (!gui) {
        std::cerr << "kelplug: edit shows the plug-in's editor and needs a display (not --silent)\n";
        return exitFailed;
    }
    const DesignTimeExport<CorvantaDesignTimeEdit> edit(library, CORVANTA_DESIGN_TIME_EDIT);
    return printOutcome(
        pluginhost::fetchTwoCallString([&](char* buffer) { return (*edit)(0, parameters.c_str(), buffer); }),
        CORVANTA_DESIGN_TIME_EDIT);
}

int describeParameters(const std::string& library, const std::string& parameters) {
    const DesignTimeExport<CorvantaDesignTimeText> text(library, CORVANTA_DESIGN_TIME_TEXT);
    const pluginhost::TwoCallOutcome outcome =
        pluginhost::fetchTwoCallString([&](char* buffer) { return (*text)(parameters.c_str(), buffer); });
    if (outcome.failure.empty() && !outcome.text) {
        std::cerr << "kelplug: " << CORVANTA_DESIGN_TIME_TEXT << " returned -1\n";
        return exitFailed;
    }
    return printOutcome(outcome, CORVANTA_DESIGN_TIME_TEXT);
}

int showAbout(const std::string& library) {
    const DesignTimeExport<CorvantaAboutPlugIn> about(library, CORVANTA_ABOUT_PLUG_IN);
    std::cout << (*about)(0) << "\n";
    return exitDone;
}

int compileTimeBuild(const std::string& library) {
    const DesignTimeExport<CorvantaCompileTimeBuild> build(library, CORVANTA_COMPILE_TIME_BUILD);
    std::cout << ((*build)(0, 0, 0, 0, 0) ? "TRUE" : "FALSE") << "\n";
    return exitDone;
}

int runTimeExecute(const std::string& library, const std::string& variables, const std::string& parameters,
                   bool cancel, bool gui) {
    const std::string libraryPath = platform::toWindowsPath(library);
    cancelRequested = cancel;
    pluginhost::PluginCallOutcome outcome;
    script::WorkerThread scriptThread([&] {
        outcome = pluginhost::callRunTimeExecute(libraryPath, 0, variables, parameters, &reportProgress);
    });
    while (!scriptThread.finished()) script::waitStep(!gui, &scriptThread);

    return printOutcome(outcome.failure, outcome.result, CORVANTA_RUN_TIME_EXECUTE);
}

}  // namespace kelplug
