// MessageBox through a recording presenter: the flags, texts and owner handed over, the words
// stored for the answers, and silent runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/message_box.h"
#include "script/actions/builtin_actions.h"
#include "script/executor/script_error.h"
#include "tests/support/action_runner.h"
#include "tests/support/message_box_recorder.h"

namespace {

class MessageBoxAction : public ::testing::Test, public testsupport::ActionRunner {
protected:
    // Registers only the program actions, which provide MessageBox.
    MessageBoxAction() : ActionRunner(script::registerProgramActions) {}

    void showBox(const std::string& icon, const std::string& buttons, const std::string& result = "ANSWER") {
        // Both caption and text go through variable expansion, and $NEWLINE$ becomes CRLF in the
        // text handed to the box.
        run("MessageBox", {"Setup of $PRODUCT$", "First line$NEWLINE$second line", icon, buttons, result});
    }
    // The action reads silent mode from the session environment.
    void setSilent(bool silent) { session_.environment.silent = silent; }
    bool defined(const std::string& name) const { return variables_.isDefined(name); }
};

TEST_F(MessageBoxAction, HandsTheIconAndButtonFlagsTextsAndOwnerToTheBox) {
    // Each pair is a code given to the action and the flag bits expected for it. Codes outside the
    // table, 7 for icons and 9 for buttons, add no bits, and the box gets the OR of both sets.
    const std::vector<std::pair<int, unsigned>> icons = {{0, 0x40}, {1, 0x20}, {2, 0x30}, {3, 0x10}, {7, 0x00}};
    const std::vector<std::pair<int, unsigned>> buttonSets = {{0, 0x2}, {1, 0x0}, {2, 0x1}, {3, 0x5},
                                                              {4, 0x4}, {5, 0x3}, {9, 0x0}};
    variables_.define("PRODUCT", "Hello");
    // The box must be handed this modeless window handle as its owner.
    state_.modelessWindow = 0x4200017;
    MessageBoxRecorder recorder;
    for (const auto& [icon, iconFlags] : icons)
        for (const auto& [buttons, buttonFlags] : buttonSets) {
            recorder.boxes.clear();
            showBox(std::to_string(icon), std::to_string(buttons));
            ASSERT_EQ(recorder.boxes.size(), 1u);
            const MessageBoxRecorder::Box& box = recorder.boxes.front();
            EXPECT_EQ(box.flags, iconFlags | buttonFlags) << "icon " << icon << ", buttons " << buttons;
            EXPECT_EQ(box.caption, "Setup of Hello");
            EXPECT_EQ(box.text, "First line\r\nsecond line");
            EXPECT_EQ(box.owner, 0x4200017u);
        }
}

TEST_F(MessageBoxAction, StoresTheWordOfTheButtonPressed) {
    const std::vector<std::pair<int, std::string>> answers = {
        {platform::answer::ok, "OK"},         {platform::answer::cancel, "CANCEL"}, {platform::answer::abort, "ABORT"},
        {platform::answer::retry, "RETRY"},   {platform::answer::ignore, "IGNORE"}, {platform::answer::yes, "YES"},
        {platform::answer::no, "NO"},         {platform::answer::tryAgain, ""},
    };
    for (const auto& [answer, word] : answers) {
        // The presenter always returns one fixed answer. tryAgain has no word, so ANSWER becomes
        // empty.
        platform::setMessageBoxPresenter([answer = answer](auto, auto&, auto&, unsigned) { return answer; });
        variables_.define("ANSWER", "before");
        showBox("1", "5", "answer");
        EXPECT_EQ(get("ANSWER"), word) << answer;
    }
    platform::setMessageBoxPresenter({});
}

TEST_F(MessageBoxAction, WithoutAResultVariableTheBoxIsStillShown) {
    MessageBoxRecorder recorder;
    showBox("0", "1", "");
    EXPECT_EQ(recorder.boxes.size(), 1u);
}

TEST_F(MessageBoxAction, SilentRunShowsNothingAndLeavesTheResultVariableAlone) {
    MessageBoxRecorder recorder;
    setSilent(true);
    // In silent mode the result variable is neither created nor changed.
    showBox("2", "2", "NEVERSET");
    EXPECT_FALSE(defined("NEVERSET"));

    variables_.define("ANSWER", "kept");
    showBox("2", "2", "ANSWER");
    EXPECT_EQ(get("ANSWER"), "kept");
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(MessageBoxAction, CodesThatAreNoIntegersEndTheScriptAlsoWhenSilent) {
    MessageBoxRecorder recorder;
    for (const bool silent : {false, true}) {
        setSilent(silent);
        // The codes are parsed even in silent mode, and "2.0" is not an integer button code.
        EXPECT_THROW(showBox("x", "1"), script::ScriptError) << silent;
        EXPECT_THROW(showBox("1", "2.0"), script::ScriptError) << silent;
    }
    EXPECT_TRUE(recorder.boxes.empty());
    // ANSWER is never defined, because every call ends before anything is stored.
    EXPECT_FALSE(defined("ANSWER"));
}

}  // namespace
