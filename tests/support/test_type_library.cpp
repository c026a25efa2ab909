#include "tests/support/test_type_library.h"

#include <filesystem>
#include <fstream>

#include "platform/child_process.h"
#include "tests/support/test_files.h"

namespace testsupport {
namespace {

constexpr const char* widl = "x86_64-w64-mingw32-widl";

constexpr const char* testLibraryIdl = R"(typedef long HRESULT;
[object, uuid(00000000-0000-0000-C000-000000000046), pointer_default(unique)]
interface IUnknown { HRESULT AddRef(); }
[object, uuid(00020400-0000-0000-C000-000000000046), pointer_default(unique)]
interface IDispatch : IUnknown { HRESULT GetTypeInfoCount([out] int* count); }
[uuid(11111111-2222-3333-4444-555555555555), version(1.2)LOCALE, helpstring("Test library"),
 helpfile("C:\\Help\\lib.hlp")]
library TestLib {
  [object, dual, oleautomation, uuid(AAAAAAAA-0000-0000-0000-000000000001)]
  interface IDualThing : IDispatch { HRESULT Go(); }
  [object, oleautomation, uuid(AAAAAAAA-0000-0000-0000-000000000002)]
  interface IAutoThing : IUnknown { HRESULT Go(); }
  [uuid(AAAAAAAA-0000-0000-0000-000000000003)]
  dispinterface DThing { properties: methods: [id(1)] void Go(); }
  [object, uuid(AAAAAAAA-0000-0000-0000-000000000004)]
  interface IPlainThing : IUnknown { HRESULT Go(); }
  [uuid(AAAAAAAA-0000-0000-0000-000000000005)]
  coclass Thing { [default] interface IDualThing; }
}
)";

}  // namespace

std::optional<std::string> buildTestTypeLibrary(const std::string& nativePath, bool win64,
                                                TestLibraryLocale locale) {
    if (!platform::findProgramOnPath(widl)) return std::nullopt;
    const std::filesystem::path target = std::filesystem::absolute(nativePath);
    const std::string idl = target.string() + ".idl";
    std::string text = testLibraryIdl;
    text.replace(text.find("LOCALE"), 6, locale == TestLibraryLocale::english ? ", lcid(0x409)" : "");
    std::ofstream(idl) << text;
    runProgramOrThrow(widl, {win64 ? "--win64" : "--win32", "-t", "-o", target.string(), idl},
                      target.parent_path().string());
    return target.string();
}

}  // namespace testsupport
