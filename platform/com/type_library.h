#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the registration of a type library needs from the file: the "MSFT" format that MIDL and
// widl write (little-endian header, segment directory, GUID, name and string tables, one fixed
// record per type). The older "SLTG" format is not read.
namespace platform::com {

// Type kinds and type flags as the format stores them.
enum TypeKind : int { interfaceKind = 3, dispatchKind = 4 };
enum TypeFlag : unsigned { dualFlag = 0x40, oleAutomationFlag = 0x100 };
// The target system of a library.
enum SystemKind : int { win16 = 0, win32 = 1, mac = 2, win64 = 3 };

struct TypeLibraryInterface {
    std::string iid;  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case
    std::string name;
    int kind = 0;     // interfaceKind or dispatchKind
    unsigned flags = 0;
};

struct TypeLibraryFacts {
    std::string libid;  // braced, upper case
    unsigned major = 0, minor = 0;
    std::uint32_t lcid = 0;
    int systemKind = win32;
    unsigned libraryFlags = 0;
    std::string name, helpString, helpFile;  // empty when the library has none
    // The interface and dispatch types that carry an IID, in file order.
    std::vector<TypeLibraryInterface> interfaces;
};

// Reads a type library. Nothing when the bytes are no MSFT type library or any table, offset or
// length in them points outside the file.
std::optional<TypeLibraryFacts> readTypeLibrary(std::string_view bytes);

}  // namespace platform::com
