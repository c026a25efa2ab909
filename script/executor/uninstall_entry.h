#pragma once
#include <string>

#include "platform/registry/registry.h"

namespace script {

// The program path of a product's uninstall entry: the value "UninstallString" of
// SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\<title> under the hive, with its first double
// quote removed and everything from the next double quote on. Empty when the value is missing or
// the store cannot be read.
std::string uninstallProgramPath(platform::registry::Hive hive, const std::string& title);

// The name of the folder that holds a file: "C:\a\{REV}\setup.exe" -> "{REV}"; empty for a path
// without a folder.
std::string holdingFolderName(const std::string& filePath);

}  // namespace script
