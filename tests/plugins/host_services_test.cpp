// The host services a plug-in finds in the process that loaded it, as the public header reaches
// them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>

#include <atomic>
#include <thread>

#include "include/corvanta/plugin.h"
#include "tests/support/message_box_recorder.h"

namespace {

struct GuiCall {
    bool ranOnGuiThread = false;
};

void noteThread(void* context) {
    static_cast<GuiCall*>(context)->ranOnGuiThread = QThread::currentThread() == qApp->thread();
}

TEST(HostServices, AFunctionOfAWorkerThreadRunsOnTheGuiThread) {
    GuiCall call;
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = corvanta_run_on_gui_thread(&noteThread, &call); });
    while (answer == -1) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(call.ranOnGuiThread);

    GuiCall direct;
    EXPECT_EQ(corvanta_run_on_gui_thread(&noteThread, &direct), 1);
    EXPECT_TRUE(direct.ranOnGuiThread);
    EXPECT_EQ(corvanta_run_on_gui_thread(nullptr, nullptr), 0);
}

TEST(HostServices, MessageBoxesGoThroughThePlatformLayer) {
    const MessageBoxRecorder capture;
    EXPECT_EQ(corvanta_message_box(42, "Continue?", "Plug-in", CORVANTA_MB_YESNO | CORVANTA_MB_DEFBUTTON2),
              CORVANTA_IDNO);
    ASSERT_EQ(capture.boxes.size(), 1u);
    EXPECT_EQ(capture.boxes[0].owner, 42u);
    EXPECT_EQ(capture.boxes[0].text, "Continue?");
    EXPECT_EQ(capture.boxes[0].caption, "Plug-in");
    EXPECT_EQ(capture.boxes[0].flags, CORVANTA_MB_YESNO | CORVANTA_MB_DEFBUTTON2);
}

TEST(HostServices, WithoutTheHostABoxAnswersWithItsDefaultButton) {
    EXPECT_EQ(corvanta_unattended_answer(CORVANTA_MB_OK), CORVANTA_IDOK);
    EXPECT_EQ(corvanta_unattended_answer(CORVANTA_MB_YESNOCANCEL | CORVANTA_MB_DEFBUTTON3), CORVANTA_IDCANCEL);
    EXPECT_EQ(corvanta_unattended_answer(CORVANTA_MB_RETRYCANCEL | CORVANTA_MB_DEFBUTTON2), CORVANTA_IDCANCEL);
    EXPECT_EQ(corvanta_unattended_answer(CORVANTA_MB_YESNO | CORVANTA_MB_DEFBUTTON3), CORVANTA_IDYES);
}

}  // namespace
