#pragma once
#include "installer/msi/engine/install_session.h"

// CreateShortcuts and RemoveShortcuts. A shortcut becomes a freedesktop desktop entry
// "<Name>.desktop" in the folder its Directory_ maps to (ProgramMenuFolder is
// ~/.local/share/applications, DesktopFolder the desktop ...). Exec runs the target (a formatted
// text such as [#file], or for an advertised shortcut whose target is a feature, the key file of
// the shortcut's component) with the formatted arguments; Path is the working folder. The file is
// recorded with the component and deleted with it. An advertised shortcut is made at once (there
// is no installation on demand) and only while its feature is installed; it goes with the feature.
namespace installer::msi {

PlannedAction planRemoveShortcuts(Session& session);
PlannedAction planCreateShortcuts(Session& session);

}  // namespace installer::msi
