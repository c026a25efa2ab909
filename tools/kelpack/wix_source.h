#pragma once
#include <string>

#include "tools/kelpack/package_layout.h"

namespace kelpack {

// What the installer package says about the product.
struct InstallerProduct {
    std::string title;         // product name
    std::string publisher;     // manufacturer; the title stands in when it is empty
    std::string productCode;   // GUID in braces
    std::string revisionCode;  // GUID in braces: the package code
};

std::string manufacturerOf(const InstallerProduct& product);

// WiX source of the product, version 1.0.0, with the directories, components and files of the
// layout in one feature "Complete"; component and upgrade codes derived from the product code.
// File sources are named "files/<file id>", relative to the folder wixl runs in. Component
// conditions and the rows of the layout are not in it: wixl cannot write them.
std::string wixSource(const InstallerProduct& product, const PackageLayout& layout);

}  // namespace kelpack
