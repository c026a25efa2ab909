#pragma once
#include <filesystem>
#include <string>

namespace kelpack {

// What the installer package says about the product.
struct InstallerProduct {
    std::string title;         // product name
    std::string publisher;     // manufacturer; the title stands in when it is empty
    std::string productCode;   // GUID in braces
    std::string revisionCode;  // GUID in braces: the package code
};

// WiX source of a minimal product: version 1.0.0, one folder-creating component in one feature,
// component and upgrade codes derived from the product code.
std::string wixSource(const InstallerProduct& product);

// Builds the installer package at `msiPath` with wixl and sets its package code with msibuild;
// the WiX source is written to `workFolder`. Raises PackError when a tool fails.
void buildInstallerPackage(const InstallerProduct& product, const std::filesystem::path& msiPath,
                           const std::filesystem::path& workFolder);

}  // namespace kelpack
