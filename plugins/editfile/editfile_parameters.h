#pragma once
#include <string>
#include <string_view>

// The parameter text of the EditFile plug-in: five fields joined by "^|^" — the text file's path,
// the text to find, the replacement, the result variable (may be empty) and "1" when the option
// "Replace \\ with \" is ticked, else "0".
namespace plugins::editfile {

struct EditFileParameters {
    std::string filePath;
    std::string findText;
    std::string replacement;
    std::string resultVariable;
    bool collapseBackslashes = false;  // field 5 is exactly "1"
};

// The fields taken from the front, each up to the next "^|^"; missing fields are empty.
EditFileParameters splitParameters(std::string_view parameters);
std::string joinParameters(const EditFileParameters& parameters);

// The one-line description: path, Replace "find" with "replacement", and (Result in NAME) when a
// result variable is named.
std::string describe(std::string_view parameters);

}  // namespace plugins::editfile
