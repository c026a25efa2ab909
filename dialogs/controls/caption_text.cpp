/*
 * Turns a stored caption into display text, removing accelerator markers when asked.
 */
#include "dialogs/controls/caption_text.h"

#include "dialogs/ansi_text.h"

namespace dialogs {

QString shownCaption(std::string_view caption, bool accelerators) {
    QString text = fromAnsiLines(caption);
    if (!accelerators) return text;
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            // For example, "Save && &Exit" shows "Save & Exit". A trailing lone "&" is dropped.
            if (i + 1 < text.size() && text[i + 1] == u'&') shown += u'&';
            else continue;
            ++i;
        } else {
            shown += text[i];
        }
    }
    return shown;
}

}  // namespace dialogs
