#include "platform/com/type_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/sandbox.h"
#include "tests/support/test_files.h"
#include "tests/support/test_type_library.h"

namespace {

using platform::com::readTypeLibrary;
using platform::com::TypeLibraryFacts;

class TypeLibraryTest : public ::testing::Test {
protected:
    // The test library's bytes for 32-bit or 64-bit Windows; skips the test without widl.
    std::string libraryBytes(bool win64) {
        auto path = testsupport::buildTestTypeLibrary(sandbox_.folder() + (win64 ? "/lib64.tlb" : "/lib32.tlb"), win64);
        if (!path) return {};
        return testsupport::readNativeFile(*path);
    }

    testsupport::Sandbox sandbox_;
};

#define LIBRARY_BYTES_OR_SKIP(bytes, win64)                                              \
    const std::string bytes = libraryBytes(win64);                                       \
    if (bytes.empty()) GTEST_SKIP() << "x86_64-w64-mingw32-widl (mingw-w64-tools) is not installed"

TEST_F(TypeLibraryTest, ReadsTheLibraryAndItsInterfacesForBothSystems) {
    for (bool win64 : {false, true}) {
        LIBRARY_BYTES_OR_SKIP(bytes, win64);
        auto facts = readTypeLibrary(bytes);
        ASSERT_TRUE(facts) << "win64 " << win64;
        EXPECT_EQ(facts->libid, testsupport::testLibraryId);
        EXPECT_EQ(facts->name, "TestLib");
        EXPECT_EQ(facts->major, 1u);
        EXPECT_EQ(facts->minor, 2u);
        EXPECT_EQ(facts->lcid, 0x409u);
        EXPECT_EQ(facts->systemKind, win64 ? platform::com::win64 : platform::com::win32);
        EXPECT_EQ(facts->helpString, "Test library");
        EXPECT_EQ(facts->helpFile, "C:\\Help\\lib.hlp");

        // (name, IID, kind, dual, oleautomation) of every interface type, the base interfaces included.
        std::vector<std::tuple<std::string, std::string, int, bool, bool>> interfaces;
        for (const auto& type : facts->interfaces)
            interfaces.emplace_back(type.name, type.iid, type.kind, (type.flags & platform::com::dualFlag) != 0,
                                    (type.flags & platform::com::oleAutomationFlag) != 0);
        const int dispatch = platform::com::dispatchKind, interface = platform::com::interfaceKind;
        const std::vector<std::tuple<std::string, std::string, int, bool, bool>> expected{
            {"IDispatch", "{00020400-0000-0000-C000-000000000046}", interface, false, false},
            {"IUnknown", "{00000000-0000-0000-C000-000000000046}", interface, false, false},
            {"IDualThing", "{AAAAAAAA-0000-0000-0000-000000000001}", dispatch, true, true},
            {"IAutoThing", "{AAAAAAAA-0000-0000-0000-000000000002}", interface, false, true},
            {"DThing", "{AAAAAAAA-0000-0000-0000-000000000003}", dispatch, false, false},
            {"IPlainThing", "{AAAAAAAA-0000-0000-0000-000000000004}", interface, false, false},
        };
        EXPECT_EQ(interfaces, expected) << "win64 " << win64;
    }
}

TEST_F(TypeLibraryTest, OtherFormatsAndShortFilesGiveNothing) {
    std::string sltg = "SLTG" + std::string(0x200, '\0');
    std::string header = "MSFT" + std::string(0x50, '\0');  // a header whose segment directory is missing
    for (const std::string& bytes : {std::string(), std::string(0x400, '\0'), sltg, header})
        EXPECT_FALSE(readTypeLibrary(bytes)) << bytes.size() << " bytes starting " << bytes.substr(0, 4);
}

// The reader is fed files from setup packages: whatever a file holds, it must answer without
// reading outside the bytes (the sanitizer builds check that) and without looping.
TEST_F(TypeLibraryTest, DamagedLibrariesGiveNothingOrFactsButNeverReadOutside) {
    LIBRARY_BYTES_OR_SKIP(bytes, true);
    const auto whole = readTypeLibrary(bytes);
    ASSERT_TRUE(whole);
    // A cut file gives nothing, or (when only tables the registration does not need are cut)
    // the whole file's facts.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const auto facts = readTypeLibrary(bytes.substr(0, length));
        if (facts) {
            EXPECT_EQ(facts->libid, whole->libid) << "cut at " << length;
            EXPECT_EQ(facts->interfaces.size(), whole->interfaces.size()) << "cut at " << length;
        }
    }
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4)
        for (std::uint32_t word : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFCu, 0x80000000u, 0x00FFFFFFu,
                                  std::uint32_t(bytes.size())}) {
            std::string damaged = bytes;
            std::memcpy(damaged.data() + at, &word, 4);
            (void)readTypeLibrary(damaged);
        }
    // A type count that the file cannot hold.
    std::string manyTypes = bytes;
    const std::uint32_t count = 0x40000000;
    std::memcpy(manyTypes.data() + 0x20, &count, 4);
    EXPECT_FALSE(readTypeLibrary(manyTypes));
}

}  // namespace
