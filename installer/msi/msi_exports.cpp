// The product queries of the installer service, answered from the product registrations.
#include <algorithm>
#include <array>
#include <exception>

#include "installer/msi/handle_table.h"
#include "installer/msi/msi_api.h"
#include "installer/msi/product_registration.h"
#include "installer/msi/string_result.h"

namespace registry = platform::registry;

namespace {

// The product properties a registration can answer; other names are unknown properties.
constexpr std::array<std::string_view, 12> knownProperties = {
    "PackageCode",     "ProductName",   "VersionString", "InstallLocation",
    "InstallSource",   "LocalPackage",  "Publisher",     "InstallDate",
    "Language",        "AssignmentType", "ProductID",    "RegOwner",
};

bool isKnownProperty(std::string_view name) {
    return std::find(knownProperties.begin(), knownProperties.end(), name) != knownProperties.end();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int MsiQueryProductStateA(const char* product) {
    if (!product || !installer::isProductCode(product)) return INSTALLSTATE_INVALIDARG;
    try {
        const auto registration = installer::findProductRegistration(product);
        if (!registration) return INSTALLSTATE_UNKNOWN;
        const auto state = registry::readValue(registration->hive, registration->keyPath, "State");
        if (!state || state->type != registry::ValueType::DWord) return INSTALLSTATE_UNKNOWN;
        return static_cast<int>(state->asDWord());
    } catch (const std::exception&) {
        return INSTALLSTATE_UNKNOWN;
    }
}

extern "C" __attribute__((visibility("default"))) MSI_UINT MsiGetProductInfoA(const char* product,
                                                                             const char* property,
                                                                             char* value,
                                                                             MSI_UINT* valueLength) {
    if (!product || !property || !installer::isProductCode(product) || (value && !valueLength))
        return MSI_ERROR_INVALID_PARAMETER;
    std::string text;
    try {
        const auto registration = installer::findProductRegistration(product);
        if (!registration) return MSI_ERROR_UNKNOWN_PRODUCT;
        if (!isKnownProperty(property)) return MSI_ERROR_UNKNOWN_PROPERTY;
        if (const auto stored = registry::readValue(registration->hive, registration->keyPath, property))
            text = stored->asString();
    } catch (const std::exception&) {
        return MSI_ERROR_UNKNOWN_PRODUCT;
    }
    return installer::msi::returnString(text, value, valueLength);
}

extern "C" __attribute__((visibility("default"))) MSI_UINT MsiCloseHandle(MSI_UINT handle) {
    try {
        return installer::msi::closeHandle(handle) ? MSI_ERROR_SUCCESS : MSI_ERROR_INVALID_HANDLE;
    } catch (const std::exception&) {
        return MSI_ERROR_INVALID_HANDLE;
    }
}
