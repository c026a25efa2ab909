/*
 * Carries out one EditFile action. runEditFile parses the variable store and the parameter text,
 * expands $NAME$ references in the three text fields with substituteVariables, and collapses
 * doubled backslashes in the path (and in find and replacement when ticked). It then passes them
 * to replaceInFile. The outcome goes into the result variable through setResult, and the whole
 * store is written back with writeVariables; without a result variable nothing is returned.
 */
#include "plugins/editfile/editfile_run.h"

#include <unordered_map>

#include "platform/file_replace.h"
#include "platform/file_utils.h"
#include "plugins/common/text_replace.h"
#include "plugins/editfile/editfile_parameters.h"

namespace plugins::editfile {

namespace {

constexpr const char* actionName = "EditFile";

// "$NAME$" or NAME -> NAME
std::string variableName(const std::string& field) {
    // Needs at least three characters: "$$" stays as it is, and "$R$" becomes R.
    if (field.size() > 2 && field.front() == '$' && field.back() == '$') return field.substr(1, field.size() - 2);
    return field;
}

// Matches names ignoring ASCII case and overwrites the first match. A new variable is appended
// with its name upper-cased, so result is added as RESULT.
void setResult(std::vector<Variable>& variables, const std::string& name, const char* value) {
    const std::string upperName = asciiUpper(name);
    for (Variable& variable : variables) {
        if (asciiUpper(variable.name) == upperName) {
            variable.value = value;
            return;
        }
    }
    variables.push_back({upperName, value});
}

}  // namespace

std::string substituteVariables(std::string_view text, const std::vector<Variable>& variables) {
    std::unordered_map<std::string, const std::string*> valueOf;
    // Keys are upper-cased so lookups ignore case; for duplicate names, emplace keeps the first
    // one.
    for (const Variable& variable : variables) valueOf.emplace(asciiUpper(variable.name), &variable.value);

    std::string result;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t open = text.find('$', position);
        // A $ with no second $ after it ends the scan, and the rest is copied unchanged after the
        // loop.
        const std::size_t close = open == std::string_view::npos ? open : text.find('$', open + 1);
        if (close == std::string_view::npos) break;
        result.append(text.substr(position, open - position));
        const std::string name = asciiUpper(text.substr(open + 1, close - open - 1));
        const auto found = valueOf.find(name);
        // An empty name, from "$$", is never taken as a variable.
        if (found != valueOf.end() && !name.empty()) {
            result += *found->second;
            position = close + 1;
        } else if (name == "NEWLINE") {
            result += "\r\n";
            position = close + 1;
        } else {
            result += '$';
            // Unknown name: only the opening $ is written and the scan resumes just after it, so
            // the closing $ can open the next reference. With Y=1 and no X, "$X$Y$" becomes "$X1".
            position = open + 1;
        }
    }
    result.append(text.substr(position));
    return result;
}

std::string collapseDoubledBackslashes(std::string_view text, bool keepNetworkPrefix) {
    // The leading pair collapses like any other and one backslash is put back in front, so
    // \\srv\\a gives \\srv\a.
    const bool network = keepNetworkPrefix && text.substr(0, 2) == "\\\\";
    const std::string collapsed = replaceAll(text, "\\\\", "\\");
    return network ? "\\" + collapsed : collapsed;
}

bool replaceInFile(const std::string& filePath, std::string_view findText, std::string_view replacement) {
    // An empty find text fails here, before the file is read.
    if (findText.empty()) return false;
    std::string content;
    try {
        content = platform::readFile(filePath);
    } catch (const std::exception&) {
        return false;
    }
    // When the text is not found the file is not rewritten, and the action still counts as a
    // success.
    if (content.find(findText) == std::string::npos) return true;
    try {
        platform::replaceFileContent(filePath, replaceAll(content, findText, replacement));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::optional<std::string> runEditFile(std::string_view variablesText, std::string_view parameters,
                                       CorvantaProgressCallback progress) {
    // A 0 from the callback cancels before anything is parsed; the unchanged variables text is
    // returned, not nothing.
    if (progress && progress(0, actionName) == 0) return std::string(variablesText);

    std::vector<Variable> variables = readVariables(variablesText);
    const EditFileParameters fields = splitParameters(parameters);
    // Substitution comes before collapsing, so backslashes inside inserted values are collapsed
    // too; the path keeps a leading network pair.
    const std::string filePath = collapseDoubledBackslashes(substituteVariables(fields.filePath, variables), true);
    std::string findText = substituteVariables(fields.findText, variables);
    std::string replacement = substituteVariables(fields.replacement, variables);
    if (fields.collapseBackslashes) {
        findText = collapseDoubledBackslashes(findText, false);
        replacement = collapseDoubledBackslashes(replacement, false);
    }
    const bool succeeded = replaceInFile(filePath, findText, replacement);

    std::optional<std::string> result;
    const std::string resultVariable = variableName(fields.resultVariable);
    // Without a result variable, result stays empty and the runner reports that no new variables
    // text exists.
    if (!resultVariable.empty()) {
        setResult(variables, resultVariable, succeeded ? "SUCCESS" : "ERROR");
        result = writeVariables(variables);
    }
    // Reached only when the action was not cancelled at 0.
    if (progress) progress(100, actionName);
    return result;
}

}  // namespace plugins::editfile
