#pragma once
#include <map>
#include <string>
#include <vector>

#include "installer/msi/engine/package_tables.h"
#include "installer/msi/engine/property_set.h"

// Where each folder of the Directory table lies. A directory whose key is a defined property
// (a public property such as INSTALLDIR given on the command line, a standard folder such as
// ProgramFilesFolder, TARGETDIR) lies where the property says; any other lies in its parent's
// folder under its own name ("." = the parent's folder). Roots without a property lie at
// ROOTDRIVE. The source tree starts at SourceDir and uses the source part of each name
// ("target:source"). Afterwards every directory key is a property holding its target folder.
namespace installer::msi {

struct ResolvedDirectories {
    std::map<std::string, std::string> target;  // Windows paths with a trailing backslash
    std::map<std::string, std::string> source;
};

ResolvedDirectories resolveDirectories(const std::vector<DirectoryRow>& directories, PropertySet& properties);

}  // namespace installer::msi
