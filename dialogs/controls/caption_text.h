#pragma once
#include <QString>

#include <string_view>

namespace dialogs {

// A caption as a control shows it: CR LF as line breaks; with accelerator characters on, a single
// "&" (which marks the accelerator) is dropped and "&&" shows one "&".
QString shownCaption(std::string_view caption, bool accelerators);

}  // namespace dialogs
