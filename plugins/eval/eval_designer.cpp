// EvalDesigner.dll: the design-time library of the Eval plug-in.
#include "include/corvanta/plugin.h"
#include "plugins/common/designer_exports.h"
#include "plugins/eval/eval_design.h"
#include "plugins/eval/eval_editor.h"

namespace {

// The about box's text and caption, passed to plugins::aboutPlugIn with the owner window.
constexpr const char* aboutText =
    "Eval Plug-In\r\rEvaluates a comparison of script variables and texts, joined with \"and\" and \"or\", "
    "and stores TRUE, FALSE or ERROR in a result variable.";
constexpr const char* aboutCaption = "About Eval Plug-In";

// Separate kept strings for the edit and description exports, so the two-call answer of one is not
// overwritten by the other.
plugins::KeptString editedParameters;
plugins::KeptString description;

}  // namespace

extern "C" {

// The Eval editor, eval::editParameters, runs through the shared plugins::designTimeEdit; the
// edited text waits in editedParameters for the second call.
CORVANTA_PLUGIN_EXPORT std::int32_t CORVANTA_CALL DesignTimeEdit(CorvantaWindow owner, const char* parameters,
                                                                 char* buffer) {
    return plugins::designTimeEdit(editedParameters, owner, parameters, buffer, plugins::eval::editParameters);
}

// The description is eval::describe's "name = expression", kept for the second call.
CORVANTA_PLUGIN_EXPORT std::int32_t CORVANTA_CALL DesignTimeText(const char* parameters, char* buffer) {
    return plugins::designTimeText(description, parameters, buffer, plugins::eval::describe);
}

// No build step: the five arguments are ignored and the answer is always 0.
CORVANTA_PLUGIN_EXPORT std::uint8_t CORVANTA_CALL CompileTimeBuild(std::int32_t, std::int32_t, std::int32_t,
                                                                   std::int32_t, std::int32_t) {
    return 0;
}

CORVANTA_PLUGIN_EXPORT std::int32_t CORVANTA_CALL AboutPlugIn(CorvantaWindow owner) {
    return plugins::aboutPlugIn(owner, aboutText, aboutCaption);
}

}  // extern "C"
