#pragma once
#include "installer/msi/engine/install_session.h"

// WriteIniValues and RemoveIniValues. The IniFile rows of installed components: 0 writes the
// entry, 1 writes it only when it is missing, 3 adds a tag to the entry's comma list; the
// RemoveIniFile rows remove an entry (2) or a tag (4). The file lies in the folder of the row's
// DirProperty (the Windows folder when empty). What a component wrote is recorded and removed
// with it; a file left without entries is deleted.
namespace installer::msi {

PlannedAction planWriteIniValues(Session& session);
PlannedAction planRemoveIniValues(Session& session);

}  // namespace installer::msi
