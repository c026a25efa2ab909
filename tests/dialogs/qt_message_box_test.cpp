#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <atomic>
#include <functional>
#include <thread>

#include "dialogs/qt_message_box.h"
#include "platform/message_box.h"
#include "tests/support/modal_widget.h"

namespace {

QStringList buttonTexts(const QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* button : box.buttons()) texts << button->text().remove('&');
    texts.sort();  // the order on screen is the style's
    return texts;
}

TEST(QtMessageBox, ShowsTheTextsAndAnswersWithTheButtonPressed) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    testsupport::whenModalShows<QMessageBox>([&](QMessageBox& box) {
        title = box.windowTitle();
        text = box.text();
        icon = box.icon();
        box.button(QMessageBox::No)->click();
    });
    const int answer = dialogs::showQtMessageBox(0, "First\r\nSecond\rThird \x99", "Corvanta",
                                                 platform::mb::yesNoCancel | platform::mb::iconWarning);
    EXPECT_EQ(answer, platform::answer::no);
    EXPECT_EQ(title, "Corvanta");
    EXPECT_EQ(text, QString::fromUtf8("First\nSecond\nThird \u2122"));
    EXPECT_EQ(icon, QMessageBox::Warning);
}

TEST(QtMessageBox, DefaultAndEscapeButtonsFollowTheFlags) {
    struct Case {
        unsigned flags;
        bool escape;  // Escape instead of the default button
        int answer;
    };
    namespace mb = platform::mb;
    namespace id = platform::answer;
    const Case cases[] = {
        {mb::yesNo | mb::defaultButton2, false, id::no},
        {mb::abortRetryIgnore | mb::defaultButton3, false, id::ignore},
        {mb::okCancel, false, id::ok},
        {mb::okCancel, true, id::cancel},
        {mb::ok | mb::iconError, true, id::ok},
        {mb::cancelTryContinue | mb::defaultButton2, false, id::tryAgain},
        {mb::cancelTryContinue | mb::defaultButton3, false, id::continueOn},
    };
    for (const Case& c : cases) {
        testsupport::whenModalShows<QMessageBox>([&c](QMessageBox& box) {
            if (c.escape) box.escapeButton()->click();
            else box.defaultButton()->click();
        });
        EXPECT_EQ(dialogs::showQtMessageBox(0, "text", "caption", c.flags), c.answer) << c.flags;
    }
}

TEST(QtMessageBox, CallsFromAWorkerThreadAreShownOnTheGuiThread) {
    const dialogs::QtMessageBoxPresenter presenter;
    QStringList buttons;
    testsupport::whenModalShows<QMessageBox>([&buttons](QMessageBox& box) {
        buttons = buttonTexts(box);
        box.button(QMessageBox::Retry)->click();
    });
    std::atomic<int> answer{0};
    std::thread worker([&answer] {
        answer = platform::showMessageBox(0, "from a worker", "Corvanta", platform::mb::retryCancel);
    });
    while (answer == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    worker.join();
    EXPECT_EQ(answer, platform::answer::retry);
    EXPECT_EQ(buttons, QStringList({"Cancel", "Retry"}));
}

}  // namespace
