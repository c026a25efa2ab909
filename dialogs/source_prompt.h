#pragma once

namespace script {
class ActionContext;
}

namespace dialogs {

// The folder browser that asks for the original setup sources (message 17), owned by the modeless
// page if one is up. False when the user cancels it, and at once in a silent run, without a GUI or
// off the GUI thread. The browser only gives the user the chance to insert the media; the folder
// chosen is not used.
bool askForOriginalSources(const script::ActionContext& command);

}  // namespace dialogs
