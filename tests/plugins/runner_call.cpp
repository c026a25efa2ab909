#include "tests/plugins/runner_call.h"

#include <vector>

#include "platform/dynamic_library.h"
#include "pluginhost/plugin_call.h"

namespace {

std::vector<std::pair<int, std::string>>* reports = nullptr;
int stopPercentage = 1000;

std::int32_t CORVANTA_CALL record(std::int32_t percentage, const char* text) {
    reports->emplace_back(percentage, text);
    return percentage >= stopPercentage ? 0 : 1;
}

}  // namespace

RunnerCall callRunner(const std::string& library, const std::string& variables, const std::string& parameters,
                      CorvantaWindow window, int stopAt) {
    RunnerCall call;
    reports = &call.progress;
    stopPercentage = stopAt;
    const platform::DynamicLibrary loaded(library);
    const auto execute = pluginhost::exportedFunction<CorvantaRunTimeExecute>(loaded, CORVANTA_RUN_TIME_EXECUTE);
    call.reserved = 7;
    call.length = execute(window, variables.c_str(), parameters.c_str(), &record, &call.reserved, nullptr);
    if (call.length >= 0) {
        std::vector<char> buffer(static_cast<std::size_t>(call.length) + 1, 'x');
        EXPECT_EQ(execute(window, variables.c_str(), parameters.c_str(), &record, &call.reserved, buffer.data()), 0);
        EXPECT_EQ(buffer.back(), '\0');
        call.text.assign(buffer.data(), buffer.size() - 1);
    }
    reports = nullptr;
    return call;
}
