#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "include/corvanta/plugin.h"
#include "plugins/common/kept_string.h"

namespace plugins {

// The body of RunTimeExecute, which every runner library shares: the first call (no buffer)
// clears *reserved, runs the plug-in and keeps the new variables text it gives, returning its
// length (CORVANTA_NO_RESULT when it gives none); the second copies that text into the buffer. No
// exception leaves it.
template <typename Run>
std::int32_t runTimeExecute(KeptString& newVariables, std::int32_t* reserved, char* buffer, Run&& run) noexcept {
    return guardedExport<std::int32_t>(CORVANTA_NO_RESULT, [&]() -> std::int32_t {
        if (buffer) return newVariables.deliver(buffer, false);
        if (reserved) *reserved = 0;
        std::optional<std::string> result = run();
        return result ? newVariables.keep(std::move(*result)) : CORVANTA_NO_RESULT;
    });
}

}  // namespace plugins
