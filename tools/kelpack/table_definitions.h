#pragma once
#include <string>
#include <string_view>

// The CREATE TABLE statements of the tables a package from wixl may lack, as Windows Installer
// defines them (column names, types, nullability and keys), so that every installer reads the rows.
namespace kelpack {

// nullptr for a table without a definition here.
const std::string* tableDefinition(std::string_view table);

}  // namespace kelpack
