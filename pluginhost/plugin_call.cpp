#include "pluginhost/plugin_call.h"

#include "platform/platform_error.h"
#include "platform/windows_path.h"
#include "pluginhost/two_call_protocol.h"

namespace pluginhost {

std::string absoluteLibraryPath(const std::string& libraryPath) {
    const std::string native = platform::nativePathOrThrow(libraryPath);
    if (native.empty() || native.front() != '/')
        throw platform::PlatformError("the plug-in library path " + libraryPath + " is not absolute");
    return native;
}

PluginCallOutcome callRunTimeExecute(const std::string& libraryPath, CorvantaWindow window, const std::string& variables,
                                     const std::string& parameters, CorvantaProgressCallback progress) {
    try {
        const platform::DynamicLibrary library(absoluteLibraryPath(libraryPath));
        const auto execute = exportedFunction<CorvantaRunTimeExecute>(library, CORVANTA_RUN_TIME_EXECUTE);
        if (!execute) return {std::nullopt, libraryPath + " has no export " CORVANTA_RUN_TIME_EXECUTE};
        std::int32_t reserved = 0;
        TwoCallOutcome outcome = fetchTwoCallString([&](char* buffer) {
            return execute(window, variables.c_str(), parameters.c_str(), progress, &reserved, buffer);
        });
        return {std::move(outcome.text), std::move(outcome.failure)};
    } catch (const std::exception& error) {
        return {std::nullopt, error.what()};
    } catch (...) {
        return {std::nullopt, "loading or unloading " + libraryPath + " raised an error"};
    }
}

}  // namespace pluginhost
