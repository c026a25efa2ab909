#pragma once
#include <optional>
#include <string>

#include "include/corvanta/plugin.h"
#include "platform/dynamic_library.h"

// Calling a run-time library: load it, fetch the new variables text with the two-call protocol of
// "RunTimeExecute", unload it. Runs on the script thread.
namespace pluginhost {

struct PluginCallOutcome {
    std::optional<std::string> result;  // the new variables text; none when the call gave none
    std::string failure;                // why there is none, for tools; empty when the plug-in returned -1
};

// Every failure is caught: a library that cannot be loaded, a missing export, an error raised by
// the first call — no result; an error of the second call — the buffer as it stood. The library
// (a Windows path, loaded by its absolute native path) is unloaded before the call returns, so a
// plug-in keeps nothing from one run to the next. The reserved cell holds 0 and is not read.
PluginCallOutcome callRunTimeExecute(const std::string& libraryPath, CorvantaWindow window, const std::string& variables,
                                     const std::string& parameters, CorvantaProgressCallback progress);

// An export of a loaded library as a function pointer of its type; nullptr when it has none.
template <typename Function>
Function exportedFunction(const platform::DynamicLibrary& library, const char* name) {
    return reinterpret_cast<Function>(library.symbol(name));
}

// The native path of a library given as a Windows path; PlatformError when it cannot be mapped
// to an absolute path, since a library is never looked for along a search path.
std::string absoluteLibraryPath(const std::string& libraryPath);

}  // namespace pluginhost
