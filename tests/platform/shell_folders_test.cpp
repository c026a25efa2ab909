/*
 * Checks specialFolder, which turns a numeric folder identifier into a Windows-style path ending
 * in a backslash, and homeFolderNative. Inside a sandbox the home is C:\home\<user> whatever HOME
 * and the XDG variables say. With CORVANTA_ROOT unset, the places follow HOME and XDG instead. In
 * both cases a user-dirs.dirs file overrides the defaults of the user's named folders, and unknown
 * numbers yield an empty string.
 */
#include "platform/shell_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/system_info.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;
using platform::specialFolder;

namespace {

struct FolderCase {
    int number;
    std::string expected;  // "~" stands for the sandbox home, C:\home\<user>
};

TEST(SpecialFoldersTest, EveryPlaceLiesBelowTheSandboxRoot) {
    testsupport::Sandbox sandbox;
    const std::string home = "C:\\home\\" + platform::userName();
    const FolderCase cases[] = {
        {0, "~\\Desktop\\"},
        {2, "~\\.local\\share\\applications\\"},
        {5, "~\\Documents\\"},
        {7, "~\\.config\\autostart\\"},
        {11, "~\\.local\\share\\applications\\"},
        {13, "~\\Music\\"},
        {14, "~\\Videos\\"},
        {20, "~\\.local\\share\\fonts\\"},
        {21, "~\\Templates\\"},
        {22, "C:\\usr\\local\\share\\applications\\"},
        {24, "C:\\etc\\xdg\\autostart\\"},
        {25, "C:\\usr\\local\\share\\desktop\\"},
        {26, "~\\.local\\share\\"},
        {32, "~\\.cache\\"},
        {35, "C:\\var\\lib\\"},
        {36, "C:\\usr\\lib\\corvanta\\windows\\"},
        {37, "C:\\usr\\lib\\corvanta\\windows\\system32\\"},
        {38, "C:\\opt\\"},
        {39, "~\\Pictures\\"},
        {40, "~\\"},
        {43, "C:\\opt\\common\\"},
        {62, "C:\\home\\"},
    };
    for (const FolderCase& folder : cases) {
        // A leading tilde is replaced by the home, so the case for 13 expects
        // C:\home\<user>\Music\.
        std::string expected = folder.expected[0] == '~' ? home + folder.expected.substr(1) : folder.expected;
        EXPECT_EQ(specialFolder(folder.number), expected) << "folder " << folder.number;
    }
    EXPECT_EQ(platform::homeFolderNative(), sandbox.home());
}

TEST(SpecialFoldersTest, EveryNumberOfTheFolderLocationTableHasAPlace) {
    testsupport::Sandbox sandbox;
    // Every listed number must give an absolute C: path ending in a backslash. The unknown numbers
    // -1, 1, 3 and 999 give an empty string.
    for (int number : {0, 2, 5, 6, 7, 8, 9, 11, 13, 14, 19, 20, 21, 22, 23, 24, 25, 26, 27, 31, 32, 33, 35,
                       36, 37, 38, 39, 40, 43, 47, 48, 53, 54, 55, 59, 62}) {
        std::string place = specialFolder(number);
        EXPECT_EQ(place.rfind("C:\\", 0), 0u) << "folder " << number << ": " << place;
        EXPECT_EQ(place.back(), '\\') << "folder " << number;
    }
    for (int unknown : {-1, 1, 3, 999}) EXPECT_EQ(specialFolder(unknown), "") << "folder " << unknown;
}

TEST(SpecialFoldersTest, SandboxIgnoresHomeAndXdgVariables) {
    testsupport::Sandbox sandbox;
    sandbox.setEnv("HOME", "/somewhere/else");
    sandbox.setEnv("XDG_DATA_HOME", "/somewhere/data");
    sandbox.setEnv("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ(platform::homeFolderNative(), sandbox.home());
    EXPECT_EQ(specialFolder(26), "C:\\home\\" + platform::userName() + "\\.local\\share\\");
}

TEST(SpecialFoldersTest, UserDirsComeFromTheUserDirsFile) {
    testsupport::Sandbox sandbox;
    // The file exercises $HOME expansion, leading blanks with a CRLF ending, a commented-out line,
    // backslash-escaped quotes and a relative path. The commented videos entry and the relative
    // templates entry fall back to their defaults, and the absolute /srv/Musik lands at
    // C:\srv\Musik\.
    sandbox.writeFile(sandbox.home() + "/.config/user-dirs.dirs",
                      "# written by xdg-user-dirs-update\n"
                      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                      "  XDG_MUSIC_DIR=\"/srv/Musik\"\r\n"
                      "#XDG_VIDEOS_DIR=\"$HOME/Commented\"\n"
                      "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n"
                      "XDG_TEMPLATES_DIR=\"relative/ignored\"\n");
    const std::string home = "C:\\home\\" + platform::userName();
    EXPECT_EQ(specialFolder(0), home + "\\Schreibtisch\\");
    EXPECT_EQ(specialFolder(13), "C:\\srv\\Musik\\");
    EXPECT_EQ(specialFolder(14), home + "\\Videos\\");
    EXPECT_EQ(specialFolder(5), home + "\\My \"Docs\"\\");
    EXPECT_EQ(specialFolder(21), home + "\\Templates\\");
    EXPECT_FALSE(fs::exists(sandbox.home() + "/Schreibtisch")) << "places are reported, not created";
}

TEST(SpecialFoldersTest, WithoutSandboxPlacesFollowHomeAndXdgVariables) {
    testsupport::Sandbox sandbox;
    // Unsetting CORVANTA_ROOT leaves the sandbox, so the places come from the variables set below
    // and map onto the real root's C: form.
    sandbox.setEnv("CORVANTA_ROOT", std::nullopt);
    std::string home = sandbox.folder() + "/realhome";
    sandbox.setEnv("HOME", home + "/");
    sandbox.setEnv("XDG_DATA_HOME", sandbox.folder() + "/data");
    // A relative XDG_CACHE_HOME is ignored, so folder 32 falls back to the home's .cache.
    sandbox.setEnv("XDG_CACHE_HOME", "relative-is-ignored");
    sandbox.writeFile(sandbox.folder() + "/config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    sandbox.setEnv("XDG_CONFIG_HOME", sandbox.folder() + "/config");

    // Builds the expected form of an absolute native path when no sandbox is active: /x/realhome
    // becomes C:\x\realhome\.
    auto windows = [](std::string native) {
        for (char& c : native)
            if (c == '/') c = '\\';
        return "C:" + native + "\\";
    };
    // The trailing slash given in HOME is dropped.
    EXPECT_EQ(platform::homeFolderNative(), home);
    EXPECT_EQ(specialFolder(40), windows(home));
    EXPECT_EQ(specialFolder(26), windows(sandbox.folder() + "/data"));
    EXPECT_EQ(specialFolder(32), windows(home + "/.cache"));
    EXPECT_EQ(specialFolder(39), windows(home + "/Bilder"));
    EXPECT_EQ(specialFolder(38), "C:\\opt\\");
}

}  // namespace
