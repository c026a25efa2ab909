// EditFileDesigner.dll: the design-time library of the EditFile plug-in.
#include "include/corvanta/plugin.h"
#include "plugins/common/designer_exports.h"
#include "plugins/editfile/editfile_editor.h"
#include "plugins/editfile/editfile_parameters.h"

namespace {

// The text and caption that AboutPlugIn passes to plugins::aboutPlugIn for the host window.
constexpr const char* aboutText =
    "EditFile Plug-In\r\rReplaces a text by another in a text file on the target machine and reports SUCCESS or "
    "ERROR in a variable.";
constexpr const char* aboutCaption = "About EditText Plug-In";

// Each KeptString holds one export's answer between its first and second call. With separate ones,
// a pending edit result survives a DesignTimeText call in between.
plugins::KeptString editedParameters;
plugins::KeptString description;

}  // namespace

extern "C" {

// Delegates to plugins::designTimeEdit with this plug-in's editor and the string that keeps the
// edited text between the two calls.
CORVANTA_PLUGIN_EXPORT std::int32_t CORVANTA_CALL DesignTimeEdit(CorvantaWindow owner, const char* parameters,
                                                                 char* buffer) {
    return plugins::designTimeEdit(editedParameters, owner, parameters, buffer, plugins::editfile::editParameters);
}

// The description comes from editfile::describe and is kept in its own string for the second call.
CORVANTA_PLUGIN_EXPORT std::int32_t CORVANTA_CALL DesignTimeText(const char* parameters, char* buffer) {
    return plugins::designTimeText(description, parameters, buffer, plugins::editfile::describe);
}

// The five 32-bit arguments are ignored and the answer is always 0.
CORVANTA_PLUGIN_EXPORT std::uint8_t CORVANTA_CALL CompileTimeBuild(std::int32_t, std::int32_t, std::int32_t,
                                                                   std::int32_t, std::int32_t) {
    return 0;
}

CORVANTA_PLUGIN_EXPORT std::int32_t CORVANTA_CALL AboutPlugIn(CorvantaWindow owner) {
    return plugins::aboutPlugIn(owner, aboutText, aboutCaption);
}

}  // extern "C"
