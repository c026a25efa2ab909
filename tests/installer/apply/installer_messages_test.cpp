/*
 * Tests the installer message handler: action texts, progress arithmetic, forwarding to a dialog
 * progress callback, and the message boxes it shows or suppresses. Each test starts from reset
 * progress and handler settings with silent off, caption "Demo Setup", owner 77 and lastError as
 * the error sink. The fixture installs a box presenter that records every box and returns answer.
 * TearDown clears the presenter, the settings and the progress, so no shared state carries into
 * the next test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "installer/installer_messages.h"
#include "package/messages.h"
#include "platform/message_box.h"
#include "script/executor/progress_state.h"

namespace {

using installer::installerMessageHandler;
using installer::installerProgress;

// One box as the presenter received it, so tests can compare its owner, text, caption and flags
// after the call.
struct ShownBox {
    unsigned long long owner;
    std::string text, caption;
    unsigned flags;
};

class InstallerMessages : public ::testing::Test {
protected:
    void SetUp() override {
        installer::resetInstallerProgress();
        installer::setMessageHandlerSettings({false, "Demo Setup", 77, &lastError});
        // The lambda captures this, so it must be removed before the fixture dies, which TearDown
        // does. Every box answers retry unless a test changes answer.
        platform::setMessageBoxPresenter([this](unsigned long long owner, const std::string& text,
                                                const std::string& caption, unsigned flags) {
            boxes.push_back({owner, text, caption, flags});
            return answer;
        });
    }
    void TearDown() override {
        platform::setMessageBoxPresenter({});
        installer::setMessageHandlerSettings({});
        installer::resetInstallerProgress();
    }

    int send(unsigned type, const std::string& text, const installer::ProgressCallback* progress = nullptr) {
        // The handler takes a non-const callback pointer, so the const_cast only adapts the test's
        // const pointer. Without a callback argument, nullptr is passed.
        return installerMessageHandler(const_cast<installer::ProgressCallback*>(progress), type, text.c_str());
    }
    void progress(const std::string& text) { send(INSTALLMESSAGE_PROGRESS, text); }

    std::string lastError;
    std::vector<ShownBox> boxes;
    int answer = platform::answer::retry;
};

// The expected texts show the rule: the text after the first period and its following blank is
// kept. With no period, the first character is dropped ("XNo period here" gives "No period here").
// A text that ends in its period leaves an empty action text.
TEST_F(InstallerMessages, ActionStartKeepsTheTextAfterTheFirstPeriodAndBlank) {
    EXPECT_EQ(send(INSTALLMESSAGE_ACTIONSTART, "Action 10:31:02: InstallFiles. Copying new files"), 1);
    EXPECT_EQ(installerProgress().actionText, "Copying new files");
    send(INSTALLMESSAGE_ACTIONSTART, "XNo period here");
    EXPECT_EQ(installerProgress().actionText, "No period here");
    send(INSTALLMESSAGE_ACTIONSTART, "Ends with.");
    EXPECT_EQ(installerProgress().actionText, "");
}

// Each case starts from a reset. In the third case the reset sets the total to 1000, the type 3
// message adds 500 for a total of 1500, and two type 2 reports of 100 move the position to 200.
// When the reset carries 3: 1, a report of 250 moves the position backward to -250.
TEST_F(InstallerMessages, ProgressArithmetic) {
    struct Case {
        std::vector<std::string> messages;
        int position, total;
    };
    const Case cases[] = {
        {{"1: 0 2: 1000 3: 0 4: 1", "1: 2 2: 250"}, 250, 1000},
        {{"1: 0 2: 1000 3: 1 4: 1", "1: 2 2: 250"}, -250, 1000},
        {{"1: 0 2: 1000 3: 0", "1: 3 2: 500", "1: 2 2: 100", "1: 2 2: 100"}, 200, 1500},
        // A reset without a total keeps the total.
        {{"1: 0 2: 1000 3: 0", "1: 2 2: 300", "1: 0 2: 0 3: 0"}, 0, 1000},
        // Malformed: all fields 0, a reset to position 0 with the total unchanged.
        {{"1: 0 2: 1000 3: 0", "1: 2 2: 300", "1: 2 2: lots"}, 0, 1000},
        {{"1: 0 2: 1000 3: 0", "1: 2 2: 300", "1: 2 2:"}, 0, 1000},
        // An empty progress message changes nothing.
        {{"1: 0 2: 1000 3: 0", "1: 2 2: 300", ""}, 300, 1000},
        // Numbers beyond the integer range are malformed too, never undefined arithmetic.
        {{"1: 0 2: 1000 3: 0", "1: 2 2: 99999999999999999999"}, 0, 1000},
    };
    for (const Case& c : cases) {
        installer::resetInstallerProgress();
        for (const std::string& message : c.messages) progress(message);
        // The last message of each case is streamed into the failure, so a mismatch names its
        // case. The minimum stays 0 in every case.
        EXPECT_EQ(installerProgress().position, c.position) << c.messages.back();
        EXPECT_EQ(installerProgress().total, c.total) << c.messages.back();
        EXPECT_EQ(installerProgress().minimum, 0);
    }
}

// The type 1 message with 3: 1 makes each action-data message advance the position by its step of
// 5, so three messages give 15. The same message with 3: 0 stops the stepping, so b.txt leaves the
// position at 15.
TEST_F(InstallerMessages, ActionDataAdvancesByTheStepOfTheLastActionInformation) {
    progress("1: 0 2: 100 3: 0");
    progress("1: 1 2: 5 3: 1");
    for (int i = 0; i < 3; ++i) send(INSTALLMESSAGE_ACTIONDATA, "File: a.txt");
    EXPECT_EQ(installerProgress().position, 15);
    EXPECT_EQ(installerProgress().actionText, "File: a.txt");
    progress("1: 1 2: 5 3: 0");
    send(INSTALLMESSAGE_ACTIONDATA, "File: b.txt");
    EXPECT_EQ(installerProgress().position, 15);
}

// With a callback, the handler also fills the script progress state. Its text, position and
// maximum mirror the installer progress: 100 of 400 here. Once cancel is set, every kind,
// including the unknown 0x7F000000, answers 2.
TEST_F(InstallerMessages, EveryMessageReachesTheProgressCallbackAndACancelAnswersTwo) {
    std::atomic<bool> cancel = false;
    const installer::ProgressCallback callback = installer::dialogProgressCallback(&cancel);
    progress("1: 0 2: 400 3: 0");
    progress("1: 2 2: 100");
    EXPECT_EQ(send(INSTALLMESSAGE_ACTIONSTART, "Action 1:00:00: InstallFiles. Copying new files", &callback), 1);
    const script::ProgressState state = script::progressState();
    EXPECT_EQ(state.text, "Copying new files");
    EXPECT_EQ(state.position, 100);
    EXPECT_EQ(state.maximum, 400);
    EXPECT_EQ(state.minimum, 0);

    cancel = true;
    for (const unsigned kind :
         std::initializer_list<unsigned>{INSTALLMESSAGE_INFO, INSTALLMESSAGE_PROGRESS, INSTALLMESSAGE_TERMINATE,
                                         INSTALLMESSAGE_RESOLVESOURCE, 0x7F000000u})
        EXPECT_EQ(send(kind, "", &callback), 2) << std::hex << kind;
}

// Each kind is sent with the retry-cancel and second-default-button bits ORed in. The box keeps
// those bits and adds the kind's icon. Every kind except user messages gets a message prefix and
// two carriage returns before the text.
TEST_F(InstallerMessages, BoxesCarryThePrefixTheInstallersButtonsAndOurIcon) {
    struct Case {
        unsigned kind;
        std::string expectedText;
        unsigned icon;
    };
    const std::string text = "Disk full on C:";
    const Case cases[] = {
        {INSTALLMESSAGE_FATALEXIT, package::message(43) + "\r\r" + text, platform::mb::iconError},
        {INSTALLMESSAGE_ERROR, package::message(44) + "\r\r" + text, platform::mb::iconError},
        {INSTALLMESSAGE_WARNING, package::message(45) + "\r\r" + text, platform::mb::iconWarning},
        {INSTALLMESSAGE_USER, text, platform::mb::iconQuestion},
        {INSTALLMESSAGE_FILESINUSE, package::message(47) + "\r\r" + text, platform::mb::iconWarning},
        {INSTALLMESSAGE_OUTOFDISKSPACE, package::message(48) + "\r\r" + text, platform::mb::iconError},
    };
    const unsigned buttons = platform::mb::retryCancel | platform::mb::defaultButton2;
    for (const Case& c : cases) {
        boxes.clear();
        // The handler returns the presenter's answer unchanged, which is retry here.
        EXPECT_EQ(send(c.kind | buttons, text), platform::answer::retry);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.expectedText);
        EXPECT_EQ(boxes[0].caption, "Demo Setup");
        EXPECT_EQ(boxes[0].owner, 77u);
        EXPECT_EQ(boxes[0].flags, buttons | c.icon);
    }
    // lastError is checked once, after all six kinds. They share one text, so the check holds
    // whichever kind wrote it last.
    EXPECT_EQ(lastError, text) << "fatal exit and error record the text";
}

TEST_F(InstallerMessages, SilentRunsShowNoBoxButStillRecordTheError) {
    // Silent settings with owner 0. No box appears, and each kind gets a fixed answer from the
    // table below: 0 for fatal exit, files in use, resolve source and the unknown kind, and 1 for
    // the rest. The error text is still recorded.
    installer::setMessageHandlerSettings({true, "Demo Setup", 0, &lastError});
    const std::pair<unsigned, int> silentAnswers[] = {
        {INSTALLMESSAGE_FATALEXIT, 0},  {INSTALLMESSAGE_ERROR, 1},          {INSTALLMESSAGE_WARNING, 1},
        {INSTALLMESSAGE_USER, 1},       {INSTALLMESSAGE_FILESINUSE, 0},     {INSTALLMESSAGE_OUTOFDISKSPACE, 1},
        {INSTALLMESSAGE_INFO, 1},       {INSTALLMESSAGE_RESOLVESOURCE, 0},  {INSTALLMESSAGE_COMMONDATA, 1},
        {INSTALLMESSAGE_INITIALIZE, 1}, {INSTALLMESSAGE_SHOWDIALOG, 1},     {0x0F000000u, 0},
    };
    for (const auto& [kind, expected] : silentAnswers)
        EXPECT_EQ(send(kind | platform::mb::okCancel, "Error 1925. You need rights."), expected) << std::hex << kind;
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(lastError, "Error 1925. You need rights.");
}

}  // namespace
