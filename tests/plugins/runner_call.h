#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "include/corvanta/plugin.h"

// Calls a run-time library's RunTimeExecute directly, both calls, noting every progress report.
struct RunnerCall {
    std::int32_t length = 0;  // the first call's answer
    std::string text;         // the second call's buffer (empty for -1)
    std::vector<std::pair<int, std::string>> progress;
    std::int32_t reserved = 0;  // the reserved cell afterwards
};

// `stopAt`: the progress callback answers "cancel" from the report with this percentage on.
RunnerCall callRunner(const std::string& library, const std::string& variables, const std::string& parameters,
                      CorvantaWindow window = 0, int stopAt = 1000);
