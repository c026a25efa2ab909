#pragma once
#include <filesystem>

#include "tools/kelpack/package_layout.h"
#include "tools/kelpack/wix_source.h"

namespace kelpack {

// Builds the installer package at `msiPath`: the WiX source of the product and the layout (see
// wix_source.h) with its files staged in `workFolder`, built with wixl; then its package code is
// set with msibuild and its component conditions and table rows are added (package_rows.h).
// Raises PackError when a tool fails.
void buildInstallerPackage(const InstallerProduct& product, const PackageLayout& layout,
                           const std::filesystem::path& msiPath, const std::filesystem::path& workFolder);

}  // namespace kelpack
