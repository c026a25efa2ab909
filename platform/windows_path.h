#pragma once
#include <optional>
#include <string>
#include <string_view>

// The Windows view of the file system. The engine only sees Windows paths (drive letters,
// backslashes); these functions convert at the system-call boundary.
//   C:  is the root of the Linux file system, or the folder named by CORVANTA_ROOT (the sandbox);
//   Z:  is always the real root, so native paths outside the sandbox stay reachable.
// A path component that does not exist with the exact letter case resolves to an existing one
// that differs only in letter case. There are no short (8.3) names.
namespace platform {

// The sandbox root (native, without trailing slash) when CORVANTA_ROOT is set, else nothing.
std::optional<std::string> sandboxRoot();

// "\\server\share\..." (or "//server/..."): a network path. It keeps its meaning for the
// string rules; file operations on it fail cleanly.
bool isNetworkPath(std::string_view windowsPath);

// Native path -> Windows path: "/opt/App/" -> "C:\opt\App\"; outside a sandbox -> "Z:\...".
// A relative native path is made absolute against the current folder first.
std::string toWindowsPath(std::string_view nativePath);

// Windows path -> native path, resolving letter case against what exists. Accepts "/" as well
// as "\" as separator; relative paths stay relative. Nothing for network paths and for drives
// other than C: and Z:.
std::optional<std::string> toNativePath(std::string_view windowsPath);

// As toNativePath, but throws PlatformError naming the path when it cannot be mapped.
std::string nativePathOrThrow(std::string_view windowsPath);

// The short form of a path: there are no short names, so it is the path itself.
std::string shortPath(std::string_view windowsPath);

}  // namespace platform
