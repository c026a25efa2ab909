#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>
#include <future>
#include <string>

#include "dialogs/source_prompt.h"
#include "script/executor/action_context.h"
#include "script/executor/setup_database.h"

namespace {

// Answers the folder browser as soon as it is up (it runs its own modal loop); counts the browsers.
class BrowserAnswer {
public:
    explicit BrowserAnswer(std::function<void(QDialog&)> act) {
        QObject::connect(&timer_, &QTimer::timeout, [this, act] {
            if (auto* browser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                ++shown_;
                act(*browser);
            }
        });
        timer_.start(10);
    }
    int shown() const { return shown_; }

private:
    QTimer timer_;
    int shown_ = 0;
};

// A command of a run, silent or with a GUI.
struct PromptCommand {
    explicit PromptCommand(bool silent) { session.environment.silent = silent; }
    script::SetupDatabase database;
    script::Session session{database, {}, {}, {}, {}, {}};
    script::ExecutorState state;
    script::VariableStore variables;
    const script::ActionContext command{session, state, variables, 0};
};

struct PromptCase {
    const char* name;
    bool silent;
    bool accept;
    bool expected;
    int browsersShown;
};

class SourcePrompt : public ::testing::TestWithParam<PromptCase> {};

TEST_P(SourcePrompt, AsksOnlyInAGuiRunAndAnswersWhetherTheUserChoseAFolder) {
    const PromptCase& promptCase = GetParam();
    const PromptCommand run(promptCase.silent);
    BrowserAnswer answer([&](QDialog& browser) { promptCase.accept ? browser.accept() : browser.reject(); });
    EXPECT_EQ(dialogs::askForOriginalSources(run.command), promptCase.expected);
    EXPECT_EQ(answer.shown(), promptCase.browsersShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, SourcePrompt,
                         ::testing::Values(PromptCase{"ChosenFolder", false, true, true, 1},
                                           PromptCase{"Cancelled", false, false, false, 1},
                                           PromptCase{"SilentRun", true, true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SourcePromptOffTheGuiThread, CountsAsCancelledWithoutABrowser) {
    const PromptCommand run(false);
    EXPECT_FALSE(std::async(std::launch::async, [&] { return dialogs::askForOriginalSources(run.command); }).get());
}

}  // namespace
