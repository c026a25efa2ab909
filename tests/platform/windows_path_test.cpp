/*
 * Checks the mapping between Windows and native paths. toNativePath puts C: and rooted paths below
 * the sandbox root and Z: at the real root, and keeps relative paths relative. It folds . and ..
 * without climbing above a root, and network paths, other drives and an embedded NUL give no
 * result. toWindowsPath maps the other way, choosing C: inside the sandbox and Z: outside, and
 * nativePathOrThrow turns a missing result into a PlatformError.
 */
#include "platform/windows_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/platform_error.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;
using platform::toNativePath;
using platform::toWindowsPath;

namespace {

struct MappingCase {
    std::string windowsPath;
    std::optional<std::string> nativeBelowRoot;  // "@" stands for the sandbox root
};

std::string backslashed(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// A nullopt or a pattern without a leading @ passes through unchanged.
std::optional<std::string> expand(const std::optional<std::string>& pattern, const std::string& root) {
    if (!pattern || pattern->rfind("@", 0) != 0) return pattern;
    return root + pattern->substr(1);
}

TEST(WindowsPathTest, MapsWindowsPathsIntoTheSandbox) {
    testsupport::Sandbox sandbox;
    // A .. stops at the drive's root, so C:\..\..\etc\passwd stays inside the sandbox, while
    // relative paths may keep leading .. parts.
    const MappingCase cases[] = {
        {"C:\\", "@/"},
        {"C:", "@/"},
        {"c:\\Data\\file.txt", "@/Data/file.txt"},
        {"C:/Data/file.txt", "@/Data/file.txt"},
        {"C:\\Data\\", "@/Data/"},
        {"C:\\a\\.\\b\\..\\c", "@/a/c"},
        {"C:\\a\\\\b", "@/a/b"},
        {"C:\\..\\..\\etc\\passwd", "@/etc/passwd"},
        {"C:\\a\\..\\..\\..\\b\\", "@/b/"},
        {"\\rooted\\name", "@/rooted/name"},
        {"Z:\\etc\\passwd", "/etc/passwd"},
        {"z:\\", "/"},
        {"Z:\\..\\..", "/"},
        {"relative\\name.txt", "relative/name.txt"},
        {"..\\up\\.\\x", "../up/x"},
        {"a\\..\\..\\b", "../b"},
        {".\\", "./"},
        {"\\\\server\\share\\file", std::nullopt},
        {"//server/share/file", std::nullopt},
        {"D:\\file", std::nullopt},
        {"1:\\file", std::nullopt},
        {std::string("C:\\a\0b", 6), std::nullopt},
    };
    for (const MappingCase& mapping : cases)
        EXPECT_EQ(toNativePath(mapping.windowsPath), expand(mapping.nativeBelowRoot, sandbox.root()))
            << mapping.windowsPath;
}

TEST(WindowsPathTest, WithoutSandboxDriveCIsTheRealRoot) {
    testsupport::Sandbox sandbox;
    // With CORVANTA_ROOT unset, C: and Z: both name the real root, and native paths come back as
    // C: with . and .. folded.
    sandbox.setEnv("CORVANTA_ROOT", std::nullopt);
    EXPECT_EQ(platform::sandboxRoot(), std::nullopt);
    EXPECT_EQ(toNativePath("C:\\etc\\"), "/etc/");
    EXPECT_EQ(toNativePath("C:\\..\\etc"), "/etc");
    EXPECT_EQ(toNativePath("Z:\\etc"), "/etc");
    EXPECT_EQ(toWindowsPath("/opt/App/"), "C:\\opt\\App\\");
    EXPECT_EQ(toWindowsPath("/"), "C:\\");
    EXPECT_EQ(toWindowsPath("/opt/./x/../App"), "C:\\opt\\App");
}

TEST(WindowsPathTest, NativePathsInsideTheSandboxAreDriveCOthersDriveZ) {
    testsupport::Sandbox sandbox;
    const std::string& root = sandbox.root();
    // The root itself, with or without a trailing slash, is C:\, and a path outside it becomes Z:.
    EXPECT_EQ(toWindowsPath(root), "C:\\");
    EXPECT_EQ(toWindowsPath(root + "/"), "C:\\");
    EXPECT_EQ(toWindowsPath(root + "/opt/App/"), "C:\\opt\\App\\");
    EXPECT_EQ(toWindowsPath("/etc/passwd"), "Z:\\etc\\passwd");
    // A sibling whose name merely starts with the root's name is outside.
    EXPECT_EQ(toWindowsPath(root + "x/file"), "Z:" + backslashed(root + "x/file"));
}

TEST(WindowsPathTest, RelativeNativePathsAreTakenFromTheCurrentFolder) {
    testsupport::Sandbox sandbox;
    fs::path previous = fs::current_path();
    fs::create_directories(sandbox.root() + "/work");
    fs::current_path(sandbox.root() + "/work");
    std::string mapped = toWindowsPath("sub/file.txt");
    // The previous folder is restored right after the call, before the assertion runs.
    fs::current_path(previous);
    EXPECT_EQ(mapped, "C:\\work\\sub\\file.txt");
}

TEST(WindowsPathTest, SandboxNamedThroughALinkStillMapsResolvedPathsToDriveC) {
    testsupport::Sandbox sandbox;
    std::string link = sandbox.folder() + "/link-to-root";
    fs::create_directory_symlink(sandbox.root(), link);
    // The root is named through a symbolic link with a trailing slash. sandboxRoot reports it
    // without the slash, and paths through either the link or the resolved folder map to C:.
    sandbox.setEnv("CORVANTA_ROOT", link + "/");
    EXPECT_EQ(platform::sandboxRoot(), link);
    EXPECT_EQ(toWindowsPath(sandbox.root() + "/x"), "C:\\x");
    EXPECT_EQ(toWindowsPath(link + "/x"), "C:\\x");
}

TEST(WindowsPathTest, ResolvesLetterCaseAgainstExistingEntries) {
    testsupport::Sandbox sandbox;
    const std::string& root = sandbox.root();
    // Dup and dUP differ only in letter case, so a case-blind lookup of that name has two
    // candidates.
    sandbox.writeFile(root + "/Program Files/MyApp/Data.TXT", "x");
    fs::create_directories(root + "/Twins/Dup");
    fs::create_directories(root + "/Twins/dUP");

    EXPECT_EQ(toNativePath("C:\\PROGRAM FILES\\myapp\\data.txt"), root + "/Program Files/MyApp/Data.TXT");
    // Missing components are kept as written below the resolved part.
    EXPECT_EQ(toNativePath("c:\\program files\\MYAPP\\New Folder\\f.txt"), root + "/Program Files/MyApp/New Folder/f.txt");
    EXPECT_EQ(toNativePath("C:\\program files\\"), root + "/Program Files/");
    // An exact match wins; otherwise the first candidate in sorted order.
    EXPECT_EQ(toNativePath("C:\\twins\\dUP"), root + "/Twins/dUP");
    EXPECT_EQ(toNativePath("C:\\twins\\DUP"), root + "/Twins/Dup");
    // Only ASCII letters fold: no match means the name stays as written.
    EXPECT_EQ(toNativePath("C:\\Twins\\Dup_"), root + "/Twins/Dup_");
}

TEST(WindowsPathTest, RoundTripsThroughBothForms) {
    testsupport::Sandbox sandbox;
    // Each of these is already in the form toWindowsPath produces, so the round trip returns it
    // unchanged.
    for (const std::string windowsPath : {"C:\\opt\\App\\", "C:\\a\\b.txt", "Z:\\etc\\hosts"})
        EXPECT_EQ(toWindowsPath(*toNativePath(windowsPath)), windowsPath);
}

TEST(WindowsPathTest, NetworkPathsAndShortPaths) {
    EXPECT_TRUE(platform::isNetworkPath("\\\\server\\share"));
    EXPECT_TRUE(platform::isNetworkPath("//server/share"));
    EXPECT_FALSE(platform::isNetworkPath("\\single"));
    EXPECT_FALSE(platform::isNetworkPath("C:\\x"));
    // shortPath returns a long name as it is.
    EXPECT_EQ(platform::shortPath("C:\\Program Files\\Long Name.txt"), "C:\\Program Files\\Long Name.txt");
}

TEST(WindowsPathTest, NativePathOrThrowNamesTheUnmappablePath) {
    testsupport::Sandbox sandbox;
    EXPECT_EQ(platform::nativePathOrThrow("C:\\x"), sandbox.root() + "/x");
    // Neither an unknown drive letter nor a network path has a native form, and the error text
    // must contain the path as given.
    for (const char* unmappable : {"Q:\\data\\file", "\\\\server\\share\\file"}) {
        try {
            platform::nativePathOrThrow(unmappable);
            ADD_FAILURE() << "no error for " << unmappable;
        } catch (const platform::PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(unmappable), std::string::npos) << error.what();
        }
    }
}

}  // namespace
