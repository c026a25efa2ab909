/*
 * Converts between the EditFile parameter text and its struct, and builds the one-line description
 * from the split fields.
 */
#include "plugins/editfile/editfile_parameters.h"

#include <vector>

#include "plugins/common/parameter_fields.h"

namespace plugins::editfile {

EditFileParameters splitParameters(std::string_view parameters) {
    const std::vector<std::string> fields = takeFields(parameters, 5);
    // takeFields returns five entries even for an empty text, so indexes 0 to 4 are always in
    // range. Any field 5 other than "1", such as "0" or empty, means unticked.
    return {fields[0], fields[1], fields[2], fields[3], fields[4] == "1"};
}

std::string joinParameters(const EditFileParameters& parameters) {
    return joinFields({parameters.filePath, parameters.findText, parameters.replacement, parameters.resultVariable,
                       parameters.collapseBackslashes ? "1" : "0"});
}

std::string describe(std::string_view parameters) {
    const EditFileParameters split = splitParameters(parameters);
    std::string text = split.filePath + ", Replace \"" + split.findText + "\" with \"" + split.replacement + "\"";
    // For example: C:\a.txt, Replace "x" with "y" (Result in R); without a result variable the
    // part in brackets is left off.
    if (!split.resultVariable.empty()) text += " (Result in " + split.resultVariable + ")";
    return text;
}

}  // namespace plugins::editfile
