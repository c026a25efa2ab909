#pragma once
#include <string>
#include <string_view>

#include "installer/msi/engine/property_string.h"

// The property data file the setup program leaves for the package's start-up: the temp folder +
// the product code (with its braces). Records of a name line, one or more value lines and a line
// "$ex"; lines end with carriage return and line feed. A value of several lines keeps its line
// breaks (CR LF).
namespace installer::msi {

// The file's Windows path for a product code.
std::string propertyDataFilePath(std::string_view productCode);

// The records of the file in order; no records when the file does not exist. A last record that
// is not ended by "$ex" is dropped.
PropertyAssignments readPropertyDataFile(std::string_view windowsPath);
// The same, from the file's text.
PropertyAssignments parsePropertyData(std::string_view text);

}  // namespace installer::msi
