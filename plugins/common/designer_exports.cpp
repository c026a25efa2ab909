#include "plugins/common/designer_exports.h"

#include "plugins/common/designer_support.h"

namespace plugins {

std::int32_t designTimeEdit(KeptString& kept, CorvantaWindow owner, const char* parameters, char* buffer,
                            ParameterEditor edit) {
    return guardedExport<std::int32_t>(CORVANTA_NO_RESULT, [&] {
        if (buffer) return kept.deliver(buffer, true);
        if (!editorCanBeShown()) return CORVANTA_NO_RESULT;
        const auto edited = edit(owner, parameters ? parameters : "");
        return edited ? kept.keep(*edited) : CORVANTA_NO_RESULT;
    });
}

std::int32_t designTimeText(KeptString& kept, const char* parameters, char* buffer, ParameterDescriber describe) {
    return guardedExport<std::int32_t>(CORVANTA_NO_RESULT, [&] {
        if (buffer) return kept.deliver(buffer, true);
        return kept.keep(describe(parameters ? parameters : ""));
    });
}

std::int32_t aboutPlugIn(CorvantaWindow owner, const char* text, const char* caption) {
    return guardedExport<std::int32_t>(CORVANTA_IDOK,
                                       [&] { return designerMessageBox(owner, text, caption, CORVANTA_MB_OK); });
}

}  // namespace plugins
