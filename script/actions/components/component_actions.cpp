#include "script/actions/builtin_actions.h"
#include "script/actions/components/component_model.h"

// The script actions of the component model. Component names and states are taken as written,
// without substitution; the file paths of the selection actions are substituted.
namespace script {
namespace {

void defineComponent(ActionContext& context) {
    components().define(context.text(1), context.text(3), context.flag(2));
}

void setComponentState(ActionContext& context) {
    components().setState(context.text(1), context.flag(2));
}

void getComponentState(ActionContext& context) {
    const std::string result = context.resultVariable(2);
    if (result.empty()) return;
    context.setResult(result, booleanToText(components().isSelected(context.text(1))));
}

void saveFeatureSelections(ActionContext& context) {
    components().saveSelections(context.substituted(1), false, "", context.variables());
}

void loadFeatureSelections(ActionContext& context) {
    components().mergeSelection(context.substituted(1), context.variables());
}

}  // namespace

void registerComponentActions(ActionTable& table) {
    table.add("Define Component", defineComponent);
    table.add("Set Component State", setComponentState);
    table.add("Get Component State", getComponentState);
    table.add("Save Feature Selections", saveFeatureSelections);
    table.add("Load Feature Selections", loadFeatureSelections);
}

}  // namespace script
