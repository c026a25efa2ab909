#pragma once
#include <string_view>

namespace script {

// "{1F0C2B3A-4D5E-4F60-8172-93A4B5C6D7E8}": 32 hexadecimal digits in the 8-4-4-4-12 groups, in
// braces, either letter case. Product and revision codes have this form.
bool isBracedGuid(std::string_view text);

}  // namespace script
