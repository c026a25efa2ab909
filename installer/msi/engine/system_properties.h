#pragma once
#include "installer/msi/engine/property_set.h"

// The properties the installer sets itself before the package's own: the standard folders
// (ProgramFilesFolder, ProgramMenuFolder, DesktopFolder ... mapped through the platform's special
// folders, the all-users places for a per-machine installation), the system facts (VersionNT,
// LogonUser, ComputerName, Privileged ...), ROOTDRIVE, Date and Time. A property already defined
// keeps its value.
namespace installer::msi {

void addSystemProperties(PropertySet& properties, bool perMachine, bool privileged);

}  // namespace installer::msi
