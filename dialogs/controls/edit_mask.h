#pragma once
#include <QString>

#include <string_view>

namespace dialogs {

// A TMaskEdit edit mask ("!99/99/0000;1;_": mask characters, whether literals are saved, the
// blank character) as the closest Qt input mask; empty for an empty mask. Mask characters:
// L/l letter, A/a letter or digit, C/c any character, 0/9 digit (required/optional), # digit or
// sign, > < <> case conversion, \ literal next, ! and the saved-literals flag have no Qt
// counterpart and are dropped, _ stands for a blank.
QString qtInputMask(std::string_view editMask);

}  // namespace dialogs
