/*
 * Do-nothing start-up hooks: initialize ignores its folder, and preload returns 0.
 */
#include "dialogs/actions/dialog_startup.h"

namespace dialogs {

void DialogStartup::initialize(const std::string&) {}

unsigned long long DialogStartup::preload(const std::string&, const std::string&) { return 0; }

}  // namespace dialogs
