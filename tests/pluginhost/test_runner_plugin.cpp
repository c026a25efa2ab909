// TestRunner.dll: a run-time library whose behaviour the parameter text chooses, for the host's
// failure paths and protocol. Every answer keeps the variables text it was given and appends to it.
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "include/corvanta/plugin.h"
#include "plugins/common/kept_string.h"

namespace {

plugins::KeptString kept;
int callsSinceLoad = 0;  // zero again whenever the library is loaded anew

std::string quoted(const std::string& text) {
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"') result += '"';
        result += c;
    }
    return result + '"';
}

std::string appended(const std::string& variables, const std::string& name, const std::string& value) {
    return (variables.empty() ? "" : variables + ",") + name + "," + quoted(value);
}

// Reports progress, then waits (at most five seconds) for the host to answer "cancel".
bool waitForCancel(CorvantaProgressCallback progress) {
    if (progress(40, "half way") == 0) return true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        if (progress(50, "still going") == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

std::int32_t firstCall(CorvantaWindow window, const std::string& variables, const std::string& behaviour,
                       CorvantaProgressCallback progress, std::int32_t* reserved) {
    if (behaviour == "minus-one") return -1;
    if (behaviour == "zero") return kept.keep("");
    if (behaviour == "bad-length") return -7;
    if (behaviour == "throw-first") throw std::runtime_error("first call failed");
    if (behaviour == "throw-second" || behaviour == "length-then-nothing") return kept.keep(behaviour);
    if (behaviour == "count-calls") return kept.keep(appended(variables, "CALLS", std::to_string(++callsSinceLoad)));
    if (behaviour == "cancel") return kept.keep(appended(variables, "CANCELLED", waitForCancel(progress) ? "TRUE" : "FALSE"));
    if (behaviour == "call-state") {
        const std::string state = "window " + std::to_string(window) + " reserved " + std::to_string(*reserved);
        *reserved = 99;
        return kept.keep(appended(variables, "STATE", state));
    }
    return kept.keep(appended(variables, "PARAMETERS", behaviour));
}

}  // namespace

extern "C" CORVANTA_PLUGIN_EXPORT std::int32_t CORVANTA_CALL RunTimeExecute(CorvantaWindow window,
                                                                           const char* variables,
                                                                           const char* parameters,
                                                                           CorvantaProgressCallback progress,
                                                                           std::int32_t* reserved, char* buffer) {
    const std::string behaviour = parameters;
    if (!buffer) return firstCall(window, variables, behaviour, progress, reserved);
    if (behaviour == "length-then-nothing") return 0;
    if (behaviour == "throw-second") {
        buffer[0] = 'A';
        buffer[1] = ',';
        buffer[2] = 'B';
        throw std::runtime_error("second call failed");
    }
    return kept.deliver(buffer, false);
}
