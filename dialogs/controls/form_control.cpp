/*
 * Reads the Tag property as a number, giving 0 when it is absent or not a number.
 */
#include "dialogs/controls/form_control.h"

#include "dialogs/controls/display_text.h"

namespace dialogs {

int FormControl::tag() const {
    std::optional<std::string> text = property("Tag");
    if (!text) return 0;
    return parseInteger(*text).value_or(0);
}

}  // namespace dialogs
