/*
 * Checks the "Read from Text File" and "Write to Text File" actions, which share one open file
 * kept in state_.openTextFile. Each read returns the next line of that file, and the read that
 * returns the last line sets END to TRUE and closes it, so the next read starts again at the first
 * line. The fixture's read and write helpers each run one action, and read returns LINE and END.
 * Cases cover line breaks, the end-of-file character, binary bytes and empty or missing paths.
 * They also cover switching between files, and how writes append or insert CRLF-ended lines, clear
 * read-only and reset the open file when they touch it.
 */
#include <filesystem>
#include <utility>

#include "tests/actions/files/file_action_fixture.h"

namespace fs = std::filesystem;

namespace {

class TextFileActions : public FileActions {
protected:
    // LINE starts as old so a case can see when a read leaves it untouched.
    TextFileActions() {
        variables_.define("LINE", "old");
        variables_.define("END", "");
    }

    // One "Read from Text File" into LINE and END; returns both.
    std::pair<std::string, std::string> read(const std::string& path) {
        run("Read from Text File", {path, "LINE", "END"});
        return {get("LINE"), get("END")};
    }

    // A true asFirstLine puts the text before the existing lines; otherwise it goes after them.
    void write(const std::string& path, const std::string& text, const std::string& asFirstLine) {
        run("Write to Text File", {path, text, asFirstLine});
    }

    using Reads = std::vector<std::pair<std::string, std::string>>;
};

// END becomes TRUE with the last line itself, not on a read past it, because the final CRLF leaves
// no further line. That read also closes the file, so the fourth read begins at one.
TEST_F(TextFileActions, ThreeLinesReadFourTimesStartAgainAfterTheEnd) {
    const std::string path = writeFile("data/three.txt", "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(read(path), std::make_pair(std::string("one"), std::string("FALSE")));
    EXPECT_EQ(read(path), std::make_pair(std::string("two"), std::string("FALSE")));
    EXPECT_EQ(read(path), std::make_pair(std::string("three"), std::string("TRUE")));
    EXPECT_FALSE(state_.openTextFile.has_value());
    EXPECT_EQ(read(path), std::make_pair(std::string("one"), std::string("FALSE")));
}

TEST_F(TextFileActions, LineBreaksAndTheEndOfFileCharacter) {
    // Each case lists every read up to the one that sets END. LF and CRLF both end a line, and
    // "z\r\r\n" gives z. A 0x1A byte ends the file and hides everything after it.
    const struct {
        const char* content;
        Reads reads;
    } cases[] = {
        {"a\nb\r\nc", {{"a", "FALSE"}, {"b", "FALSE"}, {"c", "TRUE"}}},
        {"x\ry\r\nz\r\r\n", {{"xy", "FALSE"}, {"z", "TRUE"}}},  // a lone CR is left out of the line
        {"a\r\n\r\n", {{"a", "FALSE"}, {"", "TRUE"}}},
        {"\n\nlast", {{"", "FALSE"}, {"", "FALSE"}, {"last", "TRUE"}}},
        {"first\r\nsecond\x1Ahidden\r\n", {{"first", "FALSE"}, {"second", "TRUE"}}},
        {"\x1A" "all hidden", {{"old", "TRUE"}}},
    };
    int number = 0;
    for (const auto& test : cases) {
        const std::string path = writeFile("case" + std::to_string(++number) + ".txt", test.content);
        // Reset for each case, because the last case expects old to survive a read that finds no
        // line.
        variables_.set("LINE", "old");
        Reads reads;
        for (std::size_t i = 0; i < test.reads.size(); ++i) reads.push_back(read(path));
        EXPECT_EQ(reads, test.reads) << "content " << testing::PrintToString(std::string(test.content));
    }
}

TEST_F(TextFileActions, BinaryContentIsReadAsIs) {
    // The length of 6 keeps the NUL. Only LF splits the bytes, so the first line holds four bytes,
    // among them 0xFF and the NUL.
    const std::string bytes("\x01\xFF\0\x7F\n\x80", 6);
    const std::string path = writeFile("binary.dat", bytes);
    EXPECT_EQ(read(path), std::make_pair(std::string("\x01\xFF\0\x7F", 4), std::string("FALSE")));
    EXPECT_EQ(read(path), std::make_pair(std::string("\x80"), std::string("TRUE")));
}

TEST_F(TextFileActions, EmptyMissingAndFolderPathsEndAtOnceKeepingTheLine) {
    const std::string empty = writeFile("empty.txt", "");
    fs::create_directories(sandbox_.root() + "/folder");
    // An empty file, a missing file, a folder and an empty path all report the end at once, keep
    // LINE, and leave no file open.
    for (const std::string& path : {empty, windowsPath("missing.txt"), windowsPath("folder"), std::string()}) {
        EXPECT_EQ(read(path), std::make_pair(std::string("old"), std::string("TRUE"))) << path;
        EXPECT_FALSE(state_.openTextFile.has_value()) << path;
    }
}

TEST_F(TextFileActions, AnotherFileClosesTheOpenOneAndPathsCompareWithoutLetterCase) {
    const std::string a = writeFile("a.txt", "a1\r\na2\r\na3\r\n");
    const std::string b = writeFile("b.txt", "b1\r\nb2\r\n");
    EXPECT_EQ(read(a).first, "a1");
    EXPECT_EQ(read("C:\\A.TXT").first, "a2");  // the same file, named differently
    EXPECT_EQ(read(b).first, "b1");
    EXPECT_EQ(read(a).first, "a1");  // A starts again
}

TEST_F(TextFileActions, EndFlagIsOptional) {
    const std::string path = writeFile("one.txt", "only\r\n");
    variables_.set("END", "untouched");
    // An empty end-flag name means no flag is stored, and the file is still closed after its only
    // line.
    run("Read from Text File", {path, "LINE", ""});
    EXPECT_EQ(get("LINE"), "only");
    EXPECT_EQ(get("END"), "untouched");
    EXPECT_FALSE(state_.openTextFile.has_value());
}

TEST_F(TextFileActions, ResultVariablesAreDefinedUpperCased) {
    const std::string path = writeFile("one.txt", "only\r\n");
    // Result names that are not yet defined are created upper-cased.
    run("Read from Text File", {path, "newLine", "newEnd"});
    EXPECT_EQ(variables_.get("NEWLINE"), "only");
    EXPECT_EQ(variables_.get("NEWEND"), "TRUE");
}

TEST_F(TextFileActions, WriteAppendsOrInsertsAndEndsEveryLineWithCrLf) {
    // Existing lines are kept, but every line break comes out as CRLF, so "a\rb" is written back
    // as "a\r\nb". $NEWLINE$ splits the text into two lines. A dollar sign inside an expanded
    // value is written as is, and -1 or $FIRST$ (true) inserts at the start.
    const struct {
        const char* before;
        const char* text;
        const char* asFirstLine;
        const char* after;
    } cases[] = {
        {"a\r\nb", "c", "FALSE", "a\r\nb\r\nc\r\n"},  // the last line gets its break
        {"a\nb\n", "c", "TRUE", "c\r\na\r\nb\r\n"},
        {"a\rb\r\n\r\n", "c", "-1", "c\r\na\r\nb\r\n\r\n"},
        {"", "c", "FALSE", "c\r\n"},
        {"a\r\n", "", "FALSE", "a\r\n\r\n"},
        {"a", "one$NEWLINE$two", "FALSE", "a\r\none\r\ntwo\r\n"},
        {"a", "$TEXT$", "$FIRST$", "x$y\r\na\r\n"},
    };
    variables_.define("TEXT", "x$y");
    variables_.define("FIRST", "true");
    for (const auto& test : cases) {
        const std::string path = writeFile("write.txt", test.before);
        write(path, test.text, test.asFirstLine);
        EXPECT_EQ(content(path), test.after) << "text " << test.text << " into " << testing::PrintToString(std::string(test.before));
    }
}

TEST_F(TextFileActions, WriteToTheFileBeingReadMakesTheNextReadStartAgain) {
    const std::string path = writeFile("log.txt", "one\r\ntwo\r\n");
    EXPECT_EQ(read(path).first, "one");
    // Writing to the file being read, named here in other letter case, closes it. The next read
    // starts over and now sees the appended three.
    write("C:\\LOG.TXT", "three", "FALSE");
    EXPECT_FALSE(state_.openTextFile.has_value());
    EXPECT_EQ(read(path), std::make_pair(std::string("one"), std::string("FALSE")));
    EXPECT_EQ(read(path), std::make_pair(std::string("two"), std::string("FALSE")));
    EXPECT_EQ(read(path), std::make_pair(std::string("three"), std::string("TRUE")));
}

TEST_F(TextFileActions, WriteToAnotherFileKeepsTheOpenOne) {
    const std::string path = writeFile("log.txt", "one\r\ntwo\r\n");
    EXPECT_EQ(read(path).first, "one");
    // A write to a different file leaves the read position in log.txt where it was.
    write(windowsPath("other.txt"), "x", "FALSE");
    EXPECT_EQ(read(path).first, "two");
}

TEST_F(TextFileActions, WriteClearsReadOnlyAndCreatesMissingFiles) {
    const std::string readOnly = writeFile("locked.txt", "a\r\n");
    // Removes owner write permission. The write must still append the line and leave owner write
    // set again.
    fs::permissions(sandbox_.root() + "/locked.txt", fs::perms::owner_read | fs::perms::group_read);
    write(readOnly, "b", "FALSE");
    EXPECT_EQ(content(readOnly), "a\r\nb\r\n");
    EXPECT_TRUE((fs::status(sandbox_.root() + "/locked.txt").permissions() & fs::perms::owner_write) != fs::perms::none);

    fs::create_directories(sandbox_.root() + "/existing");
    // A missing file is created when its folder exists, even when the text is to go first.
    write(windowsPath("existing/new.txt"), "first", "TRUE");
    EXPECT_EQ(content(windowsPath("existing/new.txt")), "first\r\n");
}

TEST_F(TextFileActions, WriteFailuresAreIgnored) {
    // Each failure returns without throwing, creates no missing folders, and leaves a folder as a
    // folder.
    EXPECT_NO_THROW(write(windowsPath("no/such/folder/new.txt"), "x", "FALSE"));
    EXPECT_FALSE(fs::exists(sandbox_.root() + "/no"));
    EXPECT_NO_THROW(write("\\\\server\\share\\file.txt", "x", "FALSE"));
    fs::create_directories(sandbox_.root() + "/folder");
    EXPECT_NO_THROW(write(windowsPath("folder"), "x", "FALSE"));
    EXPECT_TRUE(fs::is_directory(sandbox_.root() + "/folder"));
}

TEST_F(TextFileActions, WriteLeavesAFileThatCannotBeReadAlone) {
    const std::string native = sandbox_.root() + "/secret.txt";
    const std::string path = writeFile("secret.txt", "keep me\r\n");
    // Makes the file write-only for its owner. If reading still succeeds for this user, the case
    // is skipped.
    fs::permissions(native, fs::perms::owner_write);
    try {
        platform::readFile(path);
        fs::permissions(native, fs::perms::owner_all);
        GTEST_SKIP() << "permissions do not stop this user from reading";
    } catch (const std::exception&) {
    }
    // The write cannot read the file first, so it must leave the file as it was rather than
    // replace it with only the new line.
    write(path, "x", "FALSE");
    // Gives back read permission so content can read the file for the check.
    fs::permissions(native, fs::perms::owner_all);
    EXPECT_EQ(content(path), "keep me\r\n");
}

}  // namespace
