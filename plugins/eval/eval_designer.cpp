// EvalDesigner.dll: the design-time library of the Eval plug-in.
#include "include/corvanta/plugin.h"
#include "plugins/common/designer_support.h"
#include "plugins/common/kept_string.h"
#include "plugins/eval/eval_design.h"
#include "plugins/eval/eval_editor.h"

namespace {

constexpr const char* aboutText =
    "Eval Plug-In\r\rEvaluates a comparison of script variables and texts, joined with \"and\" and \"or\", "
    "and stores TRUE, FALSE or ERROR in a result variable.";
constexpr const char* aboutCaption = "About Eval Plug-In";

plugins::KeptString editedParameters;
plugins::KeptString description;

}  // namespace

extern "C" {

CORVANTA_PLUGIN_EXPORT std::int32_t CORVANTA_CALL DesignTimeEdit(CorvantaWindow owner, const char* parameters,
                                                                 char* buffer) {
    return plugins::guardedExport<std::int32_t>(CORVANTA_NO_RESULT, [&] {
        if (buffer) return editedParameters.deliver(buffer, true);
        if (!plugins::editorCanBeShown()) return CORVANTA_NO_RESULT;
        const auto edited = plugins::eval::editParameters(owner, parameters ? parameters : "");
        return edited ? editedParameters.keep(*edited) : CORVANTA_NO_RESULT;
    });
}

CORVANTA_PLUGIN_EXPORT std::int32_t CORVANTA_CALL DesignTimeText(const char* parameters, char* buffer) {
    return plugins::guardedExport<std::int32_t>(CORVANTA_NO_RESULT, [&] {
        if (buffer) return description.deliver(buffer, true);
        return description.keep(plugins::eval::describe(parameters ? parameters : ""));
    });
}

CORVANTA_PLUGIN_EXPORT std::uint8_t CORVANTA_CALL CompileTimeBuild(std::int32_t, std::int32_t, std::int32_t,
                                                                   std::int32_t, std::int32_t) {
    return 0;
}

CORVANTA_PLUGIN_EXPORT std::int32_t CORVANTA_CALL AboutPlugIn(CorvantaWindow owner) {
    return plugins::guardedExport<std::int32_t>(CORVANTA_IDOK, [&] {
        return plugins::designerMessageBox(owner, aboutText, aboutCaption, CORVANTA_MB_OK);
    });
}

}  // extern "C"
