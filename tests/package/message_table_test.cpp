#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "package/messages.h"
#include "platform/windows_path.h"
#include "tests/support/sandbox.h"

namespace {

class MessageTable : public ::testing::Test {
protected:
    void TearDown() override { package::resetMessagesToBuiltIn(); }
};

// "Line <k>" for k = 1..count, CR LF after each.
std::string numberedLines(int count) {
    std::string text;
    for (int k = 1; k <= count; ++k) text += "Line " + std::to_string(k) + "\r\n";
    return text;
}

TEST_F(MessageTable, BuiltInTextsAreByteExact) {
    EXPECT_EQ(package::message(1),
              "Please install the common controls update from Microsoft before attempting to install this product.");
    EXPECT_EQ(package::message(4), "Setup database not found");
    EXPECT_EQ(package::message(5), "Runtime error in install: ");
    EXPECT_EQ(package::message(8), "MB");
    EXPECT_EQ(package::message(9), "Attempting to get value of undefined variable ");
    EXPECT_EQ(package::message(10), "Attempting to set value of undefined variable ");
    EXPECT_EQ(package::message(11), "Copying: ");
    EXPECT_EQ(package::message(20), "Runtime error in setup script:");
    EXPECT_EQ(package::message(24),
              std::string("Corvanta") + char(0x99) + " is preparing the Corvanta" + char(0x99) +
                  " Installation Wizard which will install this application. Please wait.");
    EXPECT_EQ(package::message(27), " Proxy Information (optional) ");
    EXPECT_EQ(package::message(42), "Proxy Pass&word:");
    EXPECT_EQ(package::message(54),
              "A previously executed setup still has pending operations on the system. Please restart your "
              "computer before attempting to install this product.");
}

TEST_F(MessageTable, NumbersOutsideTheTableAreRejected) {
    EXPECT_THROW(package::message(0), std::out_of_range);
    EXPECT_THROW(package::message(55), std::out_of_range);
}

TEST_F(MessageTable, StatusTextsCoverCodesZeroToThirtyThree) {
    EXPECT_EQ(package::statusText(0), "");
    EXPECT_EQ(package::statusText(1), "Locating resource");
    EXPECT_EQ(package::statusText(22), "Download data recognized and verified");
    EXPECT_EQ(package::statusText(33), "Accept ranges");
    EXPECT_EQ(package::statusText(34), "");
    EXPECT_EQ(package::statusText(-1), "");
}

TEST_F(MessageTable, ShortLanguageFileEmptiesTheRemainingMessages) {
    package::loadLanguageText(numberedLines(10));
    EXPECT_EQ(package::message(1), "Line 1");
    EXPECT_EQ(package::message(10), "Line 10");
    for (int k = 11; k <= 54; ++k) EXPECT_EQ(package::message(k), "") << "message " << k;
}

TEST_F(MessageTable, LinesAfterTheFiftyFourthAreIgnored) {
    package::loadLanguageText(numberedLines(60));
    EXPECT_EQ(package::message(1), "Line 1");
    EXPECT_EQ(package::message(54), "Line 54");
}

TEST_F(MessageTable, LinesAreTakenUnchanged) {
    package::loadLanguageText("Erreur : \r\n  both ends  \r\n\r\nlone LF\nlast without break");
    EXPECT_EQ(package::message(1), "Erreur : ");
    EXPECT_EQ(package::message(2), "  both ends  ");
    EXPECT_EQ(package::message(3), "");
    EXPECT_EQ(package::message(4), "lone LF");
    EXPECT_EQ(package::message(5), "last without break");
    EXPECT_EQ(package::message(6), "");
}

TEST_F(MessageTable, StatusTextsIgnoreTheLanguageFile) {
    package::loadLanguageText(numberedLines(54));
    EXPECT_EQ(package::statusText(5), "Transferring data");
}

TEST_F(MessageTable, LanguageFileIsReadFromDisk) {
    testsupport::Sandbox sandbox;
    const std::string path = sandbox.writeFile(sandbox.root() + "/lang.loc", "Eins\r\nZwei\r\n");
    package::loadLanguageFile(platform::toWindowsPath(path));
    EXPECT_EQ(package::message(2), "Zwei");
    EXPECT_EQ(package::message(3), "");
}

TEST_F(MessageTable, UnreadableLanguageFileKeepsTheTexts) {
    testsupport::Sandbox sandbox;
    package::loadLanguageFile("C:\\missing\\lang.loc");
    EXPECT_EQ(package::message(4), "Setup database not found");
}

}  // namespace
