#pragma once
#include <string_view>

// Registering a type library into the registry store as Windows' type-library registration does,
// below HKEY_CLASSES_ROOT (the machine store, so only root or a writable sandbox store succeeds):
//   TypeLib\{LIBID}\<major>.<minor>                 default: the library's help string
//   TypeLib\{LIBID}\<major>.<minor>\<lcid>\win32    default: the file's full Windows path
//                                                   (win16 / win64 after the library's system kind)
//   TypeLib\{LIBID}\<major>.<minor>\FLAGS           default: the library flags in decimal
//   TypeLib\{LIBID}\<major>.<minor>\HELPDIR         default: the folder of the library's help file
//   Interface\{IID}                                 default: the interface's name
//   Interface\{IID}\ProxyStubClsid, ...32           default: the automation marshaller's class
//   Interface\{IID}\TypeLib                         default: {LIBID}, "Version": <major>.<minor>
// Version numbers and the locale are written in hexadecimal. Interface keys are written for every
// dispatch interface and every interface marked dual or oleautomation.
namespace platform::com {

// Reads the file and writes all of its keys in one transaction; false (and nothing written) when
// the file cannot be read or is no type library, or the store refuses the change.
bool registerTypeLibrary(std::string_view windowsPath);

// Removes what registering the file wrote: its platform key, then the locale and version keys
// that are left without platform or locale keys, the library's key once empty and, once the
// version is gone, each interface key that still names this library and version (an interface
// that another library or version registered since stays). False when the file cannot be read, the library is not registered
// for its locale and system kind, or the store refuses the change.
bool unregisterTypeLibrary(std::string_view windowsPath);

}  // namespace platform::com
