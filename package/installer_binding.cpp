// The binding of the installer service msi.dll, loaded by name on first use.
#include "package/installer_binding.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "platform/ascii_text.h"
#include "platform/dynamic_library.h"
#include "platform/system_info.h"

namespace package {
namespace {

std::mutex bindingMutex;
// Loaded once and kept for the life of the process, as the installer service is on Windows:
// unloading it at exit would pull its thread-local data out from under threads still running.
platform::DynamicLibrary* library = nullptr;

}  // namespace

std::string installerLibraryPath() {
    const std::string program = platform::executablePathNative();
    return program.substr(0, program.find_last_of('/') + 1) + "msi.dll";
}

void* bindInstallerFunction(const std::string& name) {
    std::lock_guard lock(bindingMutex);
    if (!library) {
        try {
            library = new platform::DynamicLibrary(installerLibraryPath());
        } catch (const std::exception& error) {
            throw InstallerBindingError(std::string("The installer service is not available: ") + error.what());
        }
    }
    void* address = library->symbol(name);
    if (!address)
        throw InstallerBindingError("The installer service library " + library->path() +
                                    " has no function " + name);
    return address;
}

int queryProductState(const std::string& productCode) {
    return installerFunction<MsiQueryProductStateAFunction>("MsiQueryProductStateA")(productCode.c_str());
}

bool isInstalledPackage(const std::string& productCode, const std::string& revisionCode) {
    const auto getProductInfo = installerFunction<MsiGetProductInfoAFunction>("MsiGetProductInfoA");
    char buffer[260] = {};
    MSI_UINT length = sizeof buffer;
    const MSI_UINT result = getProductInfo(productCode.c_str(), "PackageCode", buffer, &length);
    if (result != MSI_ERROR_SUCCESS)
        throw std::runtime_error("The installer service cannot read the package code of product " +
                                 productCode + " (error " + std::to_string(result) + ")");
    // The text ends at its NUL, or at the end of the buffer should the library leave none.
    const char* packageCodeEnd = std::find(std::begin(buffer), std::end(buffer), '\0');
    const std::string_view packageCode(buffer, static_cast<std::size_t>(packageCodeEnd - buffer));
    return platform::equalsIgnoringCase(packageCode, revisionCode);
}

}  // namespace package
