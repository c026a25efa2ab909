#pragma once
#include <optional>
#include <string>

// The type library of the COM registration tests, built by widl (Debian mingw-w64-tools) from a
// small IDL: library TestLib {11111111-2222-3333-4444-555555555555} version 1.2, locale 0x409
// (or none: see TestLibraryLocale),
// help string "Test library", help file C:\Help\lib.hlp, with
//   IDualThing   {AAAAAAAA-0000-0000-0000-000000000001}  dual, on IDispatch
//   IAutoThing   {AAAAAAAA-0000-0000-0000-000000000002}  oleautomation, on IUnknown
//   DThing       {AAAAAAAA-0000-0000-0000-000000000003}  a pure dispinterface
//   IPlainThing  {AAAAAAAA-0000-0000-0000-000000000004}  no automation: not registered
//   Thing        {AAAAAAAA-0000-0000-0000-000000000005}  a coclass: not registered
// IUnknown and IDispatch are declared in the IDL itself (plain interfaces, so not registered either),
// which keeps the build free of the system's IDL files and stdole2.tlb.
namespace testsupport {

inline constexpr const char* testLibraryId = "{11111111-2222-3333-4444-555555555555}";

// Whether the IDL names the locale 0x409 or names none (a language-neutral library).
enum class TestLibraryLocale { english, unnamed };

// Writes the library for 32-bit or 64-bit Windows to `nativePath`; nothing when widl is not
// installed; std::runtime_error when widl fails.
std::optional<std::string> buildTestTypeLibrary(const std::string& nativePath, bool win64,
                                                TestLibraryLocale locale = TestLibraryLocale::english);

}  // namespace testsupport
