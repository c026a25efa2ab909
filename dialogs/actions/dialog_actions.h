#pragma once
#include "dialogs/actions/dialog_pages.h"
#include "script/executor/action_table.h"

namespace dialogs {

// Registers "Display Dialog" and "Hide Dialog". pages is null in a silent run; a run made silent
// later (SILENT set by the script) shows nothing either: modal displays answer NEXT, modeless ones
// NOTMODAL with WINDOWHANDLE "0". pages must outlive the table.
void registerDialogActions(script::ActionTable& table, DialogPages* pages);

}  // namespace dialogs
