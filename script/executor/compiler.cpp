#include "script/executor/compiler.h"

#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/ascii_text.h"
#include "script/executor/command_entries.h"
#include "script/executor/predefined_variables.h"

namespace script {
namespace {

using Failure = std::optional<std::string>;

// The command a per-action rule checks, with the store and labels as the earlier commands left them.
class RuleInput {
public:
    RuleInput(const ScriptModel& script, std::size_t index, VariableStore& variables, const LabelTable& labels)
        : script_(script), index_(index), variables_(variables), labels_(labels) {}

    std::string parameter(int n) const { return parameterOf(script_, index_, n); }

    // Defines the variable named by parameter n, upper-cased, when no variable has that name.
    void define(int n) const {
        const std::string name = parameter(n);
        if (!variables_.isDefined(name)) variables_.define(platform::asciiUpperCase(name), "");
    }
    void defineIfGiven(int n) const {
        if (!parameter(n).empty()) define(n);
    }
    // Parameter n names a defined variable exactly as written.
    Failure mustBeDefined(int n) const {
        const std::string name = parameter(n);
        if (variables_.isDefined(name)) return std::nullopt;
        return notDefined(name);
    }
    // The variable that a text names, written as "$NAME$" or as a bare name, is defined.
    bool namesDefinedVariable(const std::string& text) const {
        const std::string stripped = stripReference(text);
        return variables_.isDefined(stripped.empty() ? text : stripped);
    }
    bool isDefined(const std::string& name) const { return variables_.isDefined(name); }
    bool hasLabel(const std::string& name) const { return labels_.contains(name); }

    static Failure notDefined(const std::string& text) { return "Variable not defined: " + text; }

private:
    const ScriptModel& script_;
    std::size_t index_;
    VariableStore& variables_;
    const LabelTable& labels_;
};

using Rule = Failure (*)(const RuleInput&);

Failure defineFirst(const RuleInput& in) { in.define(1); return std::nullopt; }
Failure defineSecond(const RuleInput& in) { in.define(2); return std::nullopt; }
Failure defineFourth(const RuleInput& in) { in.define(4); return std::nullopt; }
Failure defineSixth(const RuleInput& in) { in.define(6); return std::nullopt; }
Failure defineFirstIfGiven(const RuleInput& in) { in.defineIfGiven(1); return std::nullopt; }
Failure defineSecondIfGiven(const RuleInput& in) { in.defineIfGiven(2); return std::nullopt; }
Failure defineThirdIfGiven(const RuleInput& in) { in.defineIfGiven(3); return std::nullopt; }
Failure defineFifthIfGiven(const RuleInput& in) { in.defineIfGiven(5); return std::nullopt; }
Failure defineEighthIfGiven(const RuleInput& in) { in.defineIfGiven(8); return std::nullopt; }

Failure webMediaBlock(const RuleInput& in) {
    const std::string name = in.parameter(1);
    if (!name.empty() && in.parameter(2).empty()) return "Web Media Block must have a download URL";
    if (name.size() > 8) return "Web Media Block name must not exceed 8 characters";
    return std::nullopt;
}

Failure isMsiSetupInstalled(const RuleInput& in) {
    if (in.parameter(2).empty()) return "Variable required";
    in.define(2);
    return std::nullopt;
}

Failure readFromTextFile(const RuleInput& in) {
    in.define(2);
    in.defineIfGiven(3);
    return std::nullopt;
}

Failure parseString(const RuleInput& in) {
    in.define(3);
    in.defineIfGiven(4);
    return std::nullopt;
}

Failure deleteFiles(const RuleInput& in) {
    if (textToBoolean(in.parameter(3)) || textToBoolean(in.parameter(4))) return std::nullopt;
    return "At least one delete mode must be selected";
}

Failure firstMustBeDefined(const RuleInput& in) { return in.mustBeDefined(1); }

Failure goToLabel(const RuleInput& in) {
    const std::string name = in.parameter(1);
    if (in.hasLabel(name)) return std::nullopt;
    return "LABEL undefined: " + name;
}

Failure condition(const RuleInput& in) {
    const std::string variable = in.parameter(1);
    if (variable.empty()) return "Variable required";
    const std::string value = in.parameter(3);
    const std::string valueReference = stripReference(value);
    if (!valueReference.empty() && !in.isDefined(valueReference)) return RuleInput::notDefined(value);
    if (!in.namesDefinedVariable(variable)) return RuleInput::notDefined(variable);
    return std::nullopt;
}

Failure displayDialog(const RuleInput& in) {
    if (in.parameter(1).empty()) return "Dialog name not specified";
    in.defineIfGiven(2);
    const std::string conditionVariable = in.parameter(4);
    if (!conditionVariable.empty() && !in.namesDefinedVariable(conditionVariable))
        return RuleInput::notDefined(conditionVariable);
    return std::nullopt;
}

const std::unordered_map<std::string_view, Rule>& rules() {
    static const std::unordered_map<std::string_view, Rule> table = {
        {"Web Media Block", webMediaBlock},
        {"Get Folder Location", defineFirst},
        {"Mathematics", defineFourth},
        {"Is MSI Setup Installed", isMsiSetupInstalled},
        {"Get INI File Settings", defineFirst},
        {"Read from Text File", readFromTextFile},
        {"Parse String", parseString},
        {"Check File Version", defineFirst},
        {"Delete Files", deleteFiles},
        {"Convert Path", firstMustBeDefined},
        {"Extract Path", firstMustBeDefined},
        {"Get System Settings", defineFirst},
        {"Read Registry", defineFirst},
        {"Does File/Folder Exist", defineFirst},
        {"Run Program", defineFifthIfGiven},
        {"Run Program As", defineEighthIfGiven},
        {"Set Variable", defineFirst},
        {"Get Temporary File", defineFirst},
        {"Get IIS Property", defineSixth},
        {"Get File Version", defineSecond},
        {"Get Environment", defineSecond},
        {"Get IIS Site Index", defineSecond},
        {"GoTo Label", goToLabel},
        {"If", condition},
        {"Else If", condition},
        {"MessageBox", defineFifthIfGiven},
        {"Register Library", defineThirdIfGiven},
        {"Apply Changes", defineSecondIfGiven},
        {"Apply Patch", defineFirstIfGiven},
        {"Display Dialog", displayDialog},
        {"Get Component State", defineSecondIfGiven},
        {"IIS Anonymous User", defineFirstIfGiven},
    };
    return table;
}

CompileResult failure(std::size_t position, std::string message) {
    return {static_cast<int>(position), std::move(message)};
}

std::optional<CompileResult> checkBlockStructure(const ScriptModel& script) {
    int depth = 0;
    std::size_t openers = 0;
    std::size_t ends = 0;
    for (std::size_t i = 0; i < script.commandCount(); ++i) {
        if (isSwitchedOff(script, i)) continue;
        const std::string& name = script.commandNames[i];
        if (name == "If" || name == "Wizard Loop") {
            ++openers;
            ++depth;
        } else if (name == "End") {
            ++ends;
            --depth;
        } else if (name == "Label" && depth != 0) {
            return failure(i, "LABEL statements cannot be nested inside loops/conditionals");
        }
    }
    // Counts that differ imply at least one command: the error stands at the last one.
    if (openers > ends) return failure(script.commandCount() - 1, "Insufficient END statements");
    if (ends > openers) return failure(script.commandCount() - 1, "Too many END statements");
    return std::nullopt;
}

std::optional<CompileResult> collectLabels(const ScriptModel& script, LabelTable& labels) {
    for (std::size_t i = 0; i < script.commandCount(); ++i) {
        if (script.commandNames[i] != "Label") continue;
        const std::string name = parameterOf(script, i, 1);
        if (!labels.add(name, i)) return failure(i, "LABEL re-defined: " + name);
    }
    return std::nullopt;
}

std::optional<CompileResult> applyCommandRules(const ScriptModel& script, VariableStore& variables,
                                               const LabelTable& labels) {
    for (std::size_t i = 0; i < script.commandCount(); ++i) {
        if (isSwitchedOff(script, i)) continue;
        const auto rule = rules().find(script.commandNames[i]);
        if (rule == rules().end()) continue;
        if (Failure message = rule->second(RuleInput(script, i, variables, labels))) return failure(i, std::move(*message));
    }
    return std::nullopt;
}

std::optional<CompileResult> checkWizardLoops(const ScriptModel& script) {
    bool inLoop = false;
    for (std::size_t i = 0; i < script.commandCount(); ++i) {
        const std::string& name = script.commandNames[i];
        if (name == "Wizard Loop") {
            inLoop = true;
        } else if (name == "End" && inLoop) {
            inLoop = false;
        } else if (inLoop && name != "Display Dialog" && name != "Comment" && name != "Ignore" &&
                   !isSwitchedOff(script, i)) {
            return failure(i, "Statements other than DISPLAY DIALOG not allowed inside WIZARD LOOP");
        }
    }
    return std::nullopt;
}

}  // namespace

std::string CompileResult::lineText() const {
    return succeeded() ? message : "line " + std::to_string(position + 1) + ": " + message;
}

CompileResult compileScript(const ScriptModel& script, VariableStore& variables, LabelTable& labels) {
    labels.clear();
    variables.clear();
    definePredefinedNames(variables);
    if (auto error = checkBlockStructure(script)) return *error;
    if (auto error = collectLabels(script, labels)) return *error;
    if (auto error = applyCommandRules(script, variables, labels)) return *error;
    if (auto error = checkWizardLoops(script)) return *error;
    return {-1, "Script compiled successfully"};
}

}  // namespace script
