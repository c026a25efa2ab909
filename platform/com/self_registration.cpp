/*
 * Loads a library and calls its registration or unregistration export. Only when that returns 0 is
 * the handle moved into keptLibraries, under keptLock, so the library stays loaded for the rest of
 * the process. On every other path the unique_ptr goes out of scope and the library is unloaded
 * again.
 */
#include "platform/com/self_registration.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/dynamic_library.h"
#include "platform/platform_error.h"

namespace platform::com {
namespace {

// Libraries whose registration succeeded; never unloaded.
std::mutex keptLock;
std::vector<std::unique_ptr<DynamicLibrary>> keptLibraries;

}  // namespace

bool callSelfRegistration(const std::string& nativePath, bool registering) {
    if (nativePath.empty() || nativePath.front() != '/') return false;
    std::unique_ptr<DynamicLibrary> library;
    try {
        library = std::make_unique<DynamicLibrary>(nativePath);
    } catch (const PlatformError&) {
        return false;
    }
    using Registration = std::int32_t (*)();
    auto entry = reinterpret_cast<Registration>(library->symbol(registering ? "DllRegisterServer" : "DllUnregisterServer"));
    if (!entry || entry() != 0) return false;
    std::lock_guard lock(keptLock);
    keptLibraries.push_back(std::move(library));
    return true;
}

}  // namespace platform::com
