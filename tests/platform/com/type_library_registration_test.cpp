#include "platform/com/type_library_registration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/windows_path.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_files.h"
#include "tests/support/test_type_library.h"

namespace {

namespace registry = platform::registry;
using platform::com::registerTypeLibrary;
using platform::com::unregisterTypeLibrary;
using registry::Hive;

const std::string libraryKey = std::string("TypeLib\\") + testsupport::testLibraryId;

// Every value below a key of HKEY_CLASSES_ROOT as "key [name] = text", keys in name order.
void dump(const std::string& key, std::vector<std::string>& lines) {
    for (const std::string& name : registry::valueNames(Hive::ClassesRoot, key))
        lines.push_back(key + " [" + name + "] = " + registry::readValue(Hive::ClassesRoot, key, name)->asString());
    for (const std::string& subkey : registry::subkeyNames(Hive::ClassesRoot, key)) dump(key + "\\" + subkey, lines);
}

std::vector<std::string> classesDump() {
    std::vector<std::string> lines;
    dump("TypeLib", lines);
    dump("Interface", lines);
    return lines;
}

void setDefault(const std::string& key, const std::string& text) {
    registry::writeValue(Hive::ClassesRoot, key, "", registry::Value::string(text));
}

class TypeLibraryRegistrationTest : public ::testing::Test {
protected:
    TypeLibraryRegistrationTest() { sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1"); }

    // The Windows path of the test library built into the sandbox's C:\libs; "" without widl.
    std::string library(bool win64, testsupport::TestLibraryLocale locale = testsupport::TestLibraryLocale::english) {
        std::filesystem::create_directories(sandbox_.root() + "/libs");
        auto path = testsupport::buildTestTypeLibrary(sandbox_.root() + (win64 ? "/libs/lib64.tlb" : "/libs/lib32.tlb"),
                                                      win64, locale);
        return path ? platform::toWindowsPath(*path) : std::string();
    }

    testsupport::Sandbox sandbox_;
};

#define LIBRARY_OR_SKIP(path, win64)                                                      \
    const std::string path = library(win64);                                              \
    if (path.empty()) GTEST_SKIP() << "x86_64-w64-mingw32-widl (mingw-w64-tools) is not installed"

TEST_F(TypeLibraryRegistrationTest, WritesTheLibraryAndItsAutomationInterfaces) {
    LIBRARY_OR_SKIP(path, true);
    ASSERT_EQ(path, "C:\\libs\\lib64.tlb");
    ASSERT_TRUE(registerTypeLibrary(path));
    const std::string version = libraryKey + "\\1.2";
    const std::string dual = "Interface\\{AAAAAAAA-0000-0000-0000-000000000001}";
    const std::string automation = "Interface\\{AAAAAAAA-0000-0000-0000-000000000002}";
    const std::string dispatch = "Interface\\{AAAAAAAA-0000-0000-0000-000000000003}";
    const std::string automationProxy = "{00020424-0000-0000-C000-000000000046}";
    const std::string dispatchProxy = "{00020420-0000-0000-C000-000000000046}";
    const std::string libid = testsupport::testLibraryId;
    const std::vector<std::string> expected{
        version + " [] = Test library",
        version + "\\409\\win64 [] = C:\\libs\\lib64.tlb",
        version + "\\FLAGS [] = 0",
        version + "\\HELPDIR [] = C:\\Help\\",
        dual + " [] = IDualThing",
        dual + "\\ProxyStubClsid [] = " + automationProxy,
        dual + "\\ProxyStubClsid32 [] = " + automationProxy,
        dual + "\\TypeLib [] = " + libid,
        dual + "\\TypeLib [Version] = 1.2",
        automation + " [] = IAutoThing",
        automation + "\\ProxyStubClsid [] = " + automationProxy,
        automation + "\\ProxyStubClsid32 [] = " + automationProxy,
        automation + "\\TypeLib [] = " + libid,
        automation + "\\TypeLib [Version] = 1.2",
        dispatch + " [] = DThing",
        dispatch + "\\ProxyStubClsid [] = " + dispatchProxy,
        dispatch + "\\ProxyStubClsid32 [] = " + dispatchProxy,
        dispatch + "\\TypeLib [] = " + libid,
        dispatch + "\\TypeLib [Version] = 1.2",
    };
    EXPECT_EQ(classesDump(), expected);
}

// A library that names no locale (the header's first locale word then still reads 0x409) is
// registered under the neutral locale 0.
TEST_F(TypeLibraryRegistrationTest, ALibraryWithoutLocaleIsRegisteredUnderLocaleZero) {
    const std::string path = library(false, testsupport::TestLibraryLocale::unnamed);
    if (path.empty()) GTEST_SKIP() << "x86_64-w64-mingw32-widl (mingw-w64-tools) is not installed";
    ASSERT_TRUE(registerTypeLibrary(path));
    std::vector<std::string> libraryLines;
    dump(libraryKey, libraryLines);
    const std::string version = libraryKey + "\\1.2";
    EXPECT_EQ(libraryLines, (std::vector<std::string>{
                                version + " [] = Test library",
                                version + "\\0\\win32 [] = C:\\libs\\lib32.tlb",
                                version + "\\FLAGS [] = 0",
                                version + "\\HELPDIR [] = C:\\Help\\",
                            }));

    ASSERT_TRUE(unregisterTypeLibrary(path));
    EXPECT_TRUE(classesDump().empty());
}

TEST_F(TypeLibraryRegistrationTest, UnregisterRemovesExactlyWhatWasRegistered) {
    LIBRARY_OR_SKIP(path32, false);
    const std::string path64 = library(true);
    setDefault("TypeLib\\{99999999-0000-0000-0000-000000000000}\\1.0\\0\\win32", "C:\\other.tlb");
    setDefault("Interface\\{BBBBBBBB-0000-0000-0000-000000000000}\\TypeLib", "{99999999-0000-0000-0000-000000000000}");
    const std::vector<std::string> foreign = classesDump();

    ASSERT_TRUE(registerTypeLibrary(path32));
    ASSERT_TRUE(registerTypeLibrary(path64));
    // Another library has since taken over one of the interfaces.
    setDefault("Interface\\{AAAAAAAA-0000-0000-0000-000000000002}\\TypeLib", "{99999999-0000-0000-0000-000000000000}");

    // The 32-bit registration of the same version still uses the interfaces.
    ASSERT_TRUE(unregisterTypeLibrary(path64));
    EXPECT_FALSE(registry::keyExists(Hive::ClassesRoot, libraryKey + "\\1.2\\409\\win64"));
    EXPECT_TRUE(registry::keyExists(Hive::ClassesRoot, libraryKey + "\\1.2\\409\\win32"));
    EXPECT_TRUE(registry::keyExists(Hive::ClassesRoot, "Interface\\{AAAAAAAA-0000-0000-0000-000000000001}"));

    ASSERT_TRUE(unregisterTypeLibrary(path32));
    std::vector<std::string> left = classesDump();
    std::vector<std::string> expected = foreign;
    expected.insert(expected.begin() + 1, {
        "Interface\\{AAAAAAAA-0000-0000-0000-000000000002} [] = IAutoThing",
        "Interface\\{AAAAAAAA-0000-0000-0000-000000000002}\\ProxyStubClsid [] = {00020424-0000-0000-C000-000000000046}",
        "Interface\\{AAAAAAAA-0000-0000-0000-000000000002}\\ProxyStubClsid32 [] = {00020424-0000-0000-C000-000000000046}",
        "Interface\\{AAAAAAAA-0000-0000-0000-000000000002}\\TypeLib [] = {99999999-0000-0000-0000-000000000000}",
        "Interface\\{AAAAAAAA-0000-0000-0000-000000000002}\\TypeLib [Version] = 1.2",
    });
    EXPECT_EQ(left, expected);

    EXPECT_FALSE(unregisterTypeLibrary(path32)) << "no longer registered";
}

TEST_F(TypeLibraryRegistrationTest, RefusedChangesAndUnreadableFilesLeaveNothing) {
    LIBRARY_OR_SKIP(path, true);
    const std::string native = *platform::toNativePath(path);
    const std::string bytes = testsupport::readNativeFile(native);
    sandbox_.writeFile(sandbox_.root() + "/libs/cut.tlb", bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(registerTypeLibrary("C:\\libs\\cut.tlb"));
    EXPECT_FALSE(registerTypeLibrary("C:\\libs\\missing.tlb"));
    EXPECT_FALSE(unregisterTypeLibrary("C:\\libs\\cut.tlb"));

    sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "0");
    EXPECT_FALSE(registerTypeLibrary(path));
    sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
    EXPECT_TRUE(classesDump().empty());
}

}  // namespace
