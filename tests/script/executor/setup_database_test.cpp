/*
 * Tests parseSetupDatabase and readSetupDatabase on database texts built from DatabaseFields,
 * which holds one member per section in the order the reader expects. sections() turns the fields
 * into Section records: a list section ends with a "$" line, and a value section is a single line.
 * text() then joins those lines with the chosen line break. Each test changes some fields from
 * their defaults, renders the text and checks the parsed SetupDatabase, its parameter lookups or
 * the SetupDatabaseError message. The truncation test walks the same Section list to predict which
 * section an early end of data is blamed on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "platform/windows_path.h"
#include "script/executor/script_error.h"
#include "script/executor/setup_database_reader.h"
#include "tests/support/sandbox.h"

namespace {

using Strings = std::vector<std::string>;

// One section of a database under construction: its lines and the name an error gives it.
struct Section {
    // The truncation test compares this against the error text that follows "Setup database not
    // found: ".
    std::string missingText;  // what the reader reports when the data ends inside this section
    Strings lines;
};

// The entries get a "$" terminator, so the "command" list {"Comment"} renders as the lines
// "Comment" and "$". An empty list still renders as the lone "$" line.
Section list(const std::string& name, Strings entries) {
    entries.push_back("$");
    return {"the " + name + " list has no \"$\" line", entries};
}

// A value section is always exactly one line, even when the value is empty, so an empty publisher
// still takes a blank line.
Section value(const std::string& name, const std::string& line) {
    return {"the " + name + " line is missing", {line}};
}

// The defaults are the smallest database the reader accepts. They hold one Comment command with
// one identifier, a parameter block of that identifier with one empty value, one empty flag and
// command medium, and media mode 1.
struct DatabaseFields {
    Strings commands{"Comment"}, identifiers{"{00000000-0000-0000-0000-000000000001}"};
    Strings parameters{"{00000000-0000-0000-0000-000000000001}", ""}, flags{""};
    std::string productCode = "{11111111-2222-3333-4444-555555555555}", title = "Sample";
    Strings pluginActions;
    std::string publisher, contact, helpLink, updateLink, comments;
    Strings commandMedia{""};
    std::string mediaMode = "1";
    Strings componentSizes;
    std::string revisionCode = "{99999999-8888-7777-6666-555555555555}";
    Strings mediaFiles;

    std::vector<Section> sections() const {
        return {list("command", commands),           list("identifier", identifiers),
                list("parameter", parameters),       list("flag", flags),
                value("product code", productCode),  value("title", title),
                list("plug-in action", pluginActions), value("publisher", publisher),
                value("contact", contact),           value("help link", helpLink),
                value("update link", updateLink),    value("comments", comments),
                list("command media", commandMedia), value("media mode", mediaMode),
                list("component size", componentSizes), value("revision code", revisionCode),
                list("media file", mediaFiles)};
    }

    // Every line gets the break, the last one included. The "\n" argument in
    // EverySectionLandsInItsField checks that the reader also accepts bare LF.
    std::string text(const std::string& lineBreak = "\r\n") const {
        std::string result;
        for (const Section& section : sections())
            for (const std::string& line : section.lines) result += line + lineBreak;
        return result;
    }
};

TEST(SetupDatabase, MinimalDatabaseWithOneComment) {
    const script::SetupDatabase db = script::parseSetupDatabase(DatabaseFields{}.text());
    EXPECT_EQ(db.script.commandNames, Strings{"Comment"});
    EXPECT_EQ(db.script.identifiers, Strings{"{00000000-0000-0000-0000-000000000001}"});
    EXPECT_EQ(db.script.flags, Strings{""});
    EXPECT_EQ(db.script.commandMedia, Strings{""});
    // Index 1 is the first value after the identifier in its parameter block, here the empty
    // string.
    EXPECT_EQ(db.script.parameters.lookup("{00000000-0000-0000-0000-000000000001}", 1), "");
    EXPECT_EQ(db.productCode, "{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(db.title, "Sample");
    EXPECT_TRUE(db.pluginActions.empty());
    EXPECT_EQ(db.publisher + db.contact + db.helpLink + db.updateLink + db.comments, "");
    EXPECT_EQ(db.mediaMode, 1);
    EXPECT_TRUE(db.componentSizes.empty());
    EXPECT_EQ(db.revisionCode, "{99999999-8888-7777-6666-555555555555}");
    EXPECT_TRUE(db.mediaFiles.empty());
}

TEST(SetupDatabase, EverySectionLandsInItsField) {
    DatabaseFields fields;
    fields.pluginActions = {"Eval"};
    // The surrounding blanks must survive, so value lines are not trimmed.
    fields.publisher = " Halvecor ";
    fields.contact = "support";
    fields.helpLink = "http://help";
    fields.updateLink = "http://update";
    // The $NEWLINE$ marker comes back still encoded.
    fields.comments = "line one$NEWLINE$line two";
    fields.componentSizes = {"ZOLT-PREDEF-COMPONENT", "1024"};
    fields.mediaFiles = {"OFFLINE", "C_\\src\\a.txt", "OFFLINE\\K1\\"};
    for (const char* lineBreak : {"\r\n", "\n"}) {
        const script::SetupDatabase db = script::parseSetupDatabase(fields.text(lineBreak));
        EXPECT_EQ(db.pluginActions, Strings{"Eval"});
        EXPECT_EQ(db.publisher, " Halvecor ");
        EXPECT_EQ(db.contact, "support");
        EXPECT_EQ(db.helpLink, "http://help");
        EXPECT_EQ(db.updateLink, "http://update");
        EXPECT_EQ(db.comments, "line one$NEWLINE$line two");
        EXPECT_EQ(db.componentSizes, fields.componentSizes);
        EXPECT_EQ(db.mediaFiles, fields.mediaFiles);
    }
}

TEST(SetupDatabase, ValueLineDollarIsAValue) {
    DatabaseFields fields;
    // A lone "$" on a value line is taken as the value, not as a list end. The media mode and
    // revision code checks show that the sections after it still land in place.
    fields.productCode = "$";
    fields.title = "$";
    const script::SetupDatabase db = script::parseSetupDatabase(fields.text());
    EXPECT_EQ(db.productCode, "$");
    EXPECT_EQ(db.title, "$");
    EXPECT_EQ(db.mediaMode, 1);
    EXPECT_EQ(db.revisionCode, fields.revisionCode);
}

TEST(SetupDatabase, ParameterLookupFollowsTheLayout) {
    DatabaseFields fields;
    fields.commands = {"Set Variable", "End", "Comment"};
    fields.identifiers = {"{A}", "{B}", "{C}"};
    // The flat parameter list holds blocks, each an identifier followed by its values: {C} has
    // "note", {A} has "NAME" and "value", and {B} has no block.
    fields.parameters = {"{C}", "note", "{A}", "NAME", "value"};
    fields.flags = {"", "", ""};
    fields.commandMedia = {"", "", ""};
    const script::SetupDatabase db = script::parseSetupDatabase(fields.text());
    const script::ParameterStore& parameters = db.script.parameters;
    EXPECT_EQ(parameters.lookup("{A}", 2), "value");
    EXPECT_EQ(parameters.lookup("{B}", 1), "");     // a command without a block
    // The lookup counts through the flat list without stopping at the block end. From {C}, index 1
    // is "note", 2 is "{A}" and 3 is "NAME".
    EXPECT_EQ(parameters.lookup("{C}", 3), "NAME");  // beyond its block into the next one
    // From {A}, index 3 lies past the end of the list, which throws.
    EXPECT_THROW(parameters.lookup("{A}", 3), script::ScriptError);
}

// 116 commands, 29 of them without a block, the blocks in an order unrelated to the commands.
TEST(SetupDatabase, ManyCommandsWithBlocksInAnyOrder) {
    DatabaseFields fields;
    fields.commands.clear();
    fields.identifiers.clear();
    fields.parameters.clear();
    fields.flags.clear();
    fields.commandMedia.clear();
    constexpr int commandCount = 116;
    auto identifier = [](int i) { return "{00000000-0000-0000-0000-000000000" + std::to_string(100 + i) + "}"; };
    // i % 4 == 3 holds for 3, 7, ..., 115, which is 29 of the 116 values.
    auto hasBlock = [](int i) { return i % 4 != 3; };  // 29 of 116 without
    for (int i = 0; i < commandCount; ++i) {
        fields.commands.push_back(hasBlock(i) ? "Set Variable" : "End");
        fields.identifiers.push_back(identifier(i));
        fields.flags.push_back(i % 10 == 0 ? "C" : "");
        fields.commandMedia.push_back("");
    }
    for (int step = 0; step < commandCount; ++step) {
        // Steps 0, 1 and 2 give commands 0, 37 and 74. Because gcd(37, 116) is 1, the 116 steps
        // reach each command exactly once.
        const int i = (step * 37) % commandCount;  // 37 is coprime to 116: every command once
        if (!hasBlock(i)) continue;
        fields.parameters.insert(fields.parameters.end(),
                                 {identifier(i), "VAR" + std::to_string(i), "value " + std::to_string(i)});
    }
    const script::SetupDatabase db = script::parseSetupDatabase(fields.text());
    ASSERT_EQ(db.script.commandCount(), 116u);
    EXPECT_EQ(std::count_if(db.script.commandNames.begin(), db.script.commandNames.end(),
                            [](const std::string& name) { return name == "End"; }),
              29);
    for (int i = 0; i < commandCount; ++i) {
        const std::string expected = hasBlock(i) ? "value " + std::to_string(i) : "";
        // Commands without a block give the empty string, as {B} did above.
        EXPECT_EQ(db.script.parameters.lookup(identifier(i), 2), expected) << "command " << i;
    }
}

TEST(SetupDatabase, TruncationAtEveryLineNamesTheMissingPart) {
    DatabaseFields fields;
    fields.pluginActions = {"Eval"};
    fields.componentSizes = {"Main", "10"};
    fields.mediaFiles = {"OFFLINE", "C_\\a", "OFFLINE\\K\\"};
    // Before each line is appended, parsing the text so far must fail and name the section that
    // line belongs to. The empty prefix names the command list, and a prefix ending just before
    // the title names "the title line is missing".
    std::string prefix;
    for (const Section& section : fields.sections()) {
        for (const std::string& line : section.lines) {
            try {
                script::parseSetupDatabase(prefix);
                ADD_FAILURE() << "no error after " << prefix.size() << " bytes";
            } catch (const script::SetupDatabaseError& error) {
                EXPECT_EQ(error.what(), "Setup database not found: " + section.missingText);
            }
            prefix += line + "\r\n";
        }
    }
    // Once every line is in, the same text parses.
    EXPECT_NO_THROW(script::parseSetupDatabase(prefix));
}

TEST(SetupDatabase, MediaModeLine) {
    struct Case {
        std::string line;
        bool valid;
        int mode;
    };
    // Accepted lines may start with blanks, tabs or one sign, and may go on after a blank.
    // Rejected lines have no digits, a letter or control byte right after the digits, two signs,
    // or a value outside int.
    const Case cases[] = {
        {"1", true, 1},           {" 2", true, 2},         {"\t3", true, 3},
        {"-1", true, -1},         {"+2", true, 2},         {"2 trailing text", true, 2},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"abc", false, 0},        {"", false, 0},          {"12abc", false, 0},
        {"99999999999", false, 0}, {"+-1", false, 0},       {"-", false, 0},
        {"2\x01", false, 0},
    };
    for (const Case& c : cases) {
        DatabaseFields fields;
        fields.mediaMode = c.line;
        if (c.valid) {
            EXPECT_EQ(script::parseSetupDatabase(fields.text()).mediaMode, c.mode) << '"' << c.line << '"';
            continue;
        }
        try {
            script::parseSetupDatabase(fields.text());
            ADD_FAILURE() << "accepted \"" << c.line << '"';
        } catch (const script::SetupDatabaseError& error) {
            // The message quotes the line as given and its line number, 20, as counted in
            // sections().
            EXPECT_EQ(std::string(error.what()),
                      "Setup database: the media mode line \"" + c.line + "\" (line 20) is not a number");
        }
    }
}

TEST(SetupDatabase, PluginActionsMatchInAnyLetterCase) {
    DatabaseFields fields;
    fields.pluginActions = {"set variable", "Eval"};
    const script::SetupDatabase db = script::parseSetupDatabase(fields.text());
    // Plug-in actions match the whole name in any letter case, so a prefix like "Set Variabl" does
    // not match.
    EXPECT_TRUE(db.isPluginAction("Set Variable"));
    EXPECT_TRUE(db.isPluginAction("EVAL"));
    EXPECT_FALSE(db.isPluginAction("Set Variabl"));
    EXPECT_FALSE(db.isPluginAction("If"));
}

TEST(SetupDatabase, BinaryGarbageIsRejected) {
    std::string garbage;
    // Because 131 is odd, each run of 256 consecutive i gives every byte value once, so each value
    // appears 16 times in the 4096 bytes.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
    EXPECT_THROW(script::parseSetupDatabase(garbage), script::SetupDatabaseError);
}

TEST(SetupDatabase, ReadFromFile) {
    testsupport::Sandbox sandbox;
    // The sandbox path is turned into Windows form before it is passed to readSetupDatabase.
    const std::string path = sandbox.writeFile(sandbox.root() + "/kel.tmp", DatabaseFields{}.text());
    EXPECT_EQ(script::readSetupDatabase(platform::toWindowsPath(path)).title, "Sample");
    // A file that cannot be opened raises PlatformError rather than SetupDatabaseError.
    EXPECT_THROW(script::readSetupDatabase("C:\\absent\\kel.tmp"), platform::PlatformError);
}

}  // namespace
