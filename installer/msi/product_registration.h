#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/registry.h"

// Where the installer service keeps what it knows of installed products: one registry key per
// product code, in the user store for a per-user installation and in the machine store for a
// per-machine one. A per-user registration is found first, as Windows Installer looks there first.
//   <store>\SOFTWARE\Halvecor\Corvanta\Installer\Products\{PRODUCT-CODE}
//     "State"         DWORD  5 installed, 1 advertised
//     "PackageCode"   text   the package code of the installed package
//     further product properties ("ProductName", "VersionString", "InstallLocation" ...) as texts
namespace installer {

constexpr std::string_view productsKey = "SOFTWARE\\Halvecor\\Corvanta\\Installer\\Products";

struct ProductRegistration {
    platform::registry::Hive hive;
    std::string keyPath;
};

// "{" + 8-4-4-4-12 hexadecimal digits + "}", any letter case.
bool isProductCode(std::string_view text);

std::optional<ProductRegistration> findProductRegistration(std::string_view productCode);

}  // namespace installer
