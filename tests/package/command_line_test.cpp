#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "package/command_line.h"

namespace {

using Strings = std::vector<std::string>;

struct SwitchCase {
    Strings arguments;
    bool silent;
    std::string sfxPath, logPath, mediaOverride;
    Strings assignments;
};

// Names each case after its arguments in test output.
void PrintTo(const SwitchCase& c, std::ostream* out) {
    for (const std::string& argument : c.arguments) *out << '[' << argument << ']';
}

class CommandLineSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(CommandLineSwitches, AreRecognised) {
    const SwitchCase& c = GetParam();
    const package::CommandLine parsed = package::parseCommandLine(c.arguments, "setup.exe");
    EXPECT_EQ(parsed.silent, c.silent);
    EXPECT_EQ(parsed.sfxPath, c.sfxPath);
    EXPECT_EQ(parsed.logPath, c.logPath);
    EXPECT_EQ(parsed.mediaOverride, c.mediaOverride);
    EXPECT_EQ(parsed.assignments, c.assignments);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineSwitches,
    ::testing::Values(
        SwitchCase{{"/s"}, true, "", "", "", {}},
        SwitchCase{{"-S"}, true, "", "", "", {}},
        SwitchCase{{"/silent"}, false, "", "", "", {}},
        SwitchCase{{"/M=C:\\Temp\\Setup.EXE"}, false, "c:\\temp\\setup.exe", "", "", {}},
        // The switch may stand after other characters; the first three characters go whatever they are.
        SwitchCase{{"x/m=Foo"}, false, "=foo", "", "", {"x/m", "Foo"}},
        SwitchCase{{"/m=first", "/m=second"}, false, "first", "", "", {}},
        SwitchCase{{"-m=x"}, false, "", "", "", {}},
        SwitchCase{{"/L=Log.TXT", "-l=other"}, false, "", "log.txt", "", {}},
        SwitchCase{{"-p=D:\\Media\\"}, false, "", "", "d:\\media\\", {}},
        SwitchCase{{"NAME=a=b"}, false, "", "", "", {"NAME", "a=b"}},
        SwitchCase{{"Name="}, false, "", "", "", {"Name", ""}},
        SwitchCase{{"Dir=C:\\My Files", "b=2"}, false, "", "", "", {"Dir", "C:\\My Files", "b", "2"}},
        SwitchCase{{"", "noequals", "/X=1", "-X=1"}, false, "", "", "", {}},
        SwitchCase{{"/s", "/m=C:\\A.exe", "/l=C:\\L.log", "/p=E:\\", "A=1"}, true, "c:\\a.exe", "c:\\l.log",
                   "e:\\", {"A", "1"}}));

TEST(ArgumentText, DropsTheProgramName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Setup\\setup.exe /s NAME=1", "/s NAME=1"},
        {"\"C:\\Program Files\\setup.exe\" /s NAME=1", "/s NAME=1"},
        {"setup.exe  two blanks", " two blanks"},
        {"setup.exe", ""},
        {"\"C:\\Program Files\\setup.exe\"", ""},
        {"", ""},
    };
    for (const auto& [raw, expected] : cases) EXPECT_EQ(package::argumentText(raw), expected) << raw;
}

TEST(ArgumentText, ParseCommandLineTakesItFromTheRawLine) {
    EXPECT_EQ(package::parseCommandLine({"/s"}, "\"C:\\A B\\setup.exe\" /s").argumentText, "/s");
}

TEST(RawCommandLine, QuotesWhatNeedsQuotingAndRoundTrips) {
    const std::string raw = package::rawCommandLine({"/opt/my app/setup", "/s", "A=b c", "", "say\"hi\""});
    EXPECT_EQ(raw, "\"/opt/my app/setup\" /s \"A=b c\" \"\" \"say\\\"hi\\\"\"");
    EXPECT_EQ(package::argumentText(raw), "/s \"A=b c\" \"\" \"say\\\"hi\\\"\"");
    EXPECT_EQ(package::argumentText(package::rawCommandLine({"/opt/setup", "/s", "X=1"})), "/s X=1");
    EXPECT_EQ(package::argumentText(package::rawCommandLine({"/opt/setup"})), "");
}

}  // namespace
