#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace kelpack {

// A stable identifier for a script command: a GUID in braces, upper case, derived from the
// product code and the command's 0-based position. The same project always gives the same
// database, and two products never share identifiers.
std::string commandIdentifier(std::string_view productCode, std::size_t position);

// A GUID in braces derived from the product code and a purpose ("component", "upgrade"), for the
// identifiers of the installer package.
std::string derivedGuid(std::string_view productCode, std::string_view purpose);

}  // namespace kelpack
