#include "script/actions/components/selection_file.h"

#include <algorithm>

#include "package/text_lines.h"
#include "script/executor/variable_store.h"

namespace script {
namespace {

constexpr std::string_view separator = "$";
constexpr std::string_view lineEnd = "\r\n";

void appendLine(std::string& text, std::string_view line) {
    text.append(line);
    text.append(lineEnd);
}

}  // namespace

FeatureSelection parseFeatureSelection(std::string_view text) {
    enum class Section { Names, States, Values };
    FeatureSelection selection;
    Section section = Section::Names;
    package::TextLines lines(text);
    while (const auto line = lines.next()) {
        switch (section) {
        case Section::Names:
            if (*line == separator) section = Section::States;
            else selection.names.emplace_back(*line);
            break;
        case Section::States:
            if (*line == separator) section = Section::Values;
            else selection.states.emplace_back(*line);
            break;
        case Section::Values:
            selection.variableValues.emplace_back(*line);
            if (selection.variableValues.size() == selectionVariableNames.size()) return selection;
            break;
        }
    }
    return selection;
}

std::string formatFeatureSelection(const FeatureSelection& selection) {
    const std::size_t count = std::min(selection.names.size(), selection.states.size());
    std::string text;
    for (std::size_t i = 0; i < count; ++i) appendLine(text, selection.names[i]);
    appendLine(text, separator);
    for (std::size_t i = 0; i < count; ++i) appendLine(text, selection.states[i]);
    appendLine(text, separator);
    for (std::size_t i = 0; i < selectionVariableNames.size(); ++i)
        appendLine(text, i < selection.variableValues.size() ? encodeLineBreaks(selection.variableValues[i]) : "");
    if (selection.dataFolder) appendLine(text, encodeLineBreaks(*selection.dataFolder));
    return text;
}

}  // namespace script
