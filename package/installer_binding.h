#pragma once
#include <stdexcept>
#include <string>

#include "installer/msi/msi_api.h"

// Binding of the installer service. The library (msi.dll beside the program) is loaded on the
// first call that needs it and each function is looked up by its name then, so the program starts
// without the service and fails only when an installer operation runs.
namespace package {

// A missing installer library or function; the text names which.
class InstallerBindingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The address of the named export; loads the library first if needed. Throws
// InstallerBindingError.
void* bindInstallerFunction(const std::string& name);

template <typename Function>
Function installerFunction(const std::string& name) {
    return reinterpret_cast<Function>(bindInstallerFunction(name));
}

// Where the library is looked for: the program's own folder + "msi.dll".
std::string installerLibraryPath();

// MsiQueryProductStateA: 5 (INSTALLSTATE_DEFAULT) means installed.
int queryProductState(const std::string& productCode);

// The installed-package test: "PackageCode" of the product read with a 260-character buffer,
// compared with the revision code without regard to letter case. Throws InstallerBindingError,
// and std::runtime_error when the service cannot answer for the product.
bool isInstalledPackage(const std::string& productCode, const std::string& revisionCode);

}  // namespace package
