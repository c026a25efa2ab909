#pragma once
#include <string>
#include <string_view>

// Where the setup program stands and what its package files are called after it.
namespace package {

// The folder of a program file with a trailing backslash: "C:\Setup\" for "C:\Setup\app.exe".
std::string programFolder(std::string_view windowsExePath);
// The file name alone: "app.exe".
std::string programFileName(std::string_view windowsExePath);
// The file name without its extension (everything before the last dot): "my.app" for
// "my.app.exe"; a name without a dot is itself.
std::string programBaseName(std::string_view windowsExePath);

}  // namespace package
