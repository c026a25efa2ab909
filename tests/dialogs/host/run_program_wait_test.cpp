// A waited program on a shown page: the wizard keeps handling its events while the program runs.
#include <sys/stat.h>

#include <QTimer>

#include "dialogs/qt_event_pump.h"
#include "platform/windows_path.h"
#include "script/actions/builtin_actions.h"
#include "script/executor/progress_state.h"
#include "tests/dialogs/host/page_fixture.h"
#include "tests/support/action_runner.h"

namespace {

class ProgramRunner : public testsupport::ActionRunner {
public:
    ProgramRunner() : ActionRunner(script::registerProgramActions) {
        variables_.define("PROGRESSTEXT", "Running the tool");
        variables_.define("PROGRESS", "40");
    }
};

class ProgramOnShownPage : public testsupport::PageFixture {
protected:
    ProgramOnShownPage() { script::installEventPump(&pump); }
    ~ProgramOnShownPage() override { script::installEventPump(nullptr); }

    dialogs::QtEventPump pump;
};

// The program ends only once the page's one-second tick has run (the tick creates the file it waits
// for); a wait that blocked the GUI thread would let it give up with 99 after five seconds.
TEST_F(ProgramOnShownPage, PageTickRunsWhileTheProgramIsWaitedFor) {
    writeForm("Page", "object Page: TPage\n  object Status: TStaticText\n    Tag = 1\n  end\nend\n");
    dialogs::TPoolTemplate& page = load("0", "Page");
    display("0");
    QTimer* tick = nullptr;
    for (QTimer* timer : page.findChildren<QTimer*>())
        if (timer->interval() == 1000 && !timer->isSingleShot()) tick = timer;
    ASSERT_NE(tick, nullptr);

    const std::string go = sandbox.folder() + "/go";
    int ticks = 0;
    QObject::connect(tick, &QTimer::timeout, &page, [&] {
        if (++ticks == 1) sandbox.writeFile(go, "");
    });
    const std::string program = sandbox.writeFile(
        sandbox.folder() + "/wait-for-tick.sh",
        "#!/bin/sh\ni=0\nwhile [ ! -e '" + go + "' ]; do\n  i=$((i+1)); [ $i -gt 50 ] && exit 99\n  sleep 0.1\ndone\n");
    ::chmod(program.c_str(), 0755);
    script::setProgressState("", 0, 100, 0);

    ProgramRunner runner;
    runner.run("Run Program", {platform::toWindowsPath(program), "FALSE", "", "TRUE", "CODE"});

    EXPECT_EQ(runner.get("CODE"), "0");
    EXPECT_GE(ticks, 1);
    // The progress the script set was published for the page while the program ran.
    EXPECT_EQ(script::progressState().text, "Running the tool");
    EXPECT_EQ(script::progressState().position, 40);
}

}  // namespace
