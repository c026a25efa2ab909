#pragma once
#include <string>
#include <string_view>
#include <vector>

// The comma-list text form in which the setup program hands its variable store to a run-time
// library and takes the replacement back: entries joined by ",", an entry holding a byte of code
// 32 or below, a double quote or a comma written in double quotes with inner quotes doubled.
namespace plugins {

struct Variable {
    std::string name;
    std::string value;
};

// Entries read as the setup program reads them: bytes 1 to 32 before an entry are skipped; a
// quoted entry runs to its closing quote (to the end of the text when there is none); another
// entry runs to the next byte of code 32 or below or the next comma; a comma at the very end adds
// an empty entry. Taken in pairs; an odd last name gets an empty value.
std::vector<Variable> readVariables(std::string_view text);

// The variables in the same form.
std::string writeVariables(const std::vector<Variable>& variables);

}  // namespace plugins
