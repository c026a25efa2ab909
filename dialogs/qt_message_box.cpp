#include "dialogs/qt_message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include <map>
#include <vector>

#include "dialogs/ansi_text.h"
#include "platform/message_box.h"

namespace dialogs {
namespace {

QMessageBox::Icon iconOf(unsigned flags) {
    switch (flags & platform::mb::iconMask) {
        case platform::mb::iconError: return QMessageBox::Critical;
        case platform::mb::iconQuestion: return QMessageBox::Question;
        case platform::mb::iconWarning: return QMessageBox::Warning;
        case platform::mb::iconInformation: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// The button that gives an answer; Windows' "Try Again" and "Continue" have no standard button.
QAbstractButton* addButton(QMessageBox& box, int answer) {
    namespace id = platform::answer;
    switch (answer) {
        case id::ok: return box.addButton(QMessageBox::Ok);
        case id::cancel: return box.addButton(QMessageBox::Cancel);
        case id::abort: return box.addButton(QMessageBox::Abort);
        case id::retry: return box.addButton(QMessageBox::Retry);
        case id::ignore: return box.addButton(QMessageBox::Ignore);
        case id::yes: return box.addButton(QMessageBox::Yes);
        case id::no: return box.addButton(QMessageBox::No);
        case id::tryAgain: return box.addButton(QObject::tr("&Try Again"), QMessageBox::AcceptRole);
        default: return box.addButton(QObject::tr("&Continue"), QMessageBox::AcceptRole);
    }
}

int showOnGuiThread(unsigned long long owner, const std::string& text, const std::string& caption, unsigned flags) {
    QMessageBox box(owner ? QWidget::find(static_cast<WId>(owner)) : nullptr);
    box.setWindowTitle(fromAnsi(caption));
    box.setText(fromAnsiLines(text));
    box.setIcon(iconOf(flags));

    const std::vector<int> answers = platform::buttonAnswers(flags);
    std::map<QAbstractButton*, int> answerOf;
    for (const int answer : answers) {
        QAbstractButton* button = addButton(box, answer);
        answerOf[button] = answer;
        if (answer == platform::answer::cancel || answers.size() == 1) box.setEscapeButton(button);
    }
    const std::size_t defaultIndex = (flags & platform::mb::defaultButtonMask) >> 8;
    const int defaultAnswer = answers[defaultIndex < answers.size() ? defaultIndex : 0];
    for (const auto& [button, answer] : answerOf)
        if (answer == defaultAnswer) box.setDefaultButton(qobject_cast<QPushButton*>(button));

    box.exec();
    const auto chosen = answerOf.find(box.clickedButton());
    return chosen != answerOf.end() ? chosen->second : platform::unattendedAnswer(flags);
}

}  // namespace

int showQtMessageBox(unsigned long long owner, const std::string& text, const std::string& caption, unsigned flags) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return platform::unattendedAnswer(flags);
    if (QThread::currentThread() == application->thread()) return showOnGuiThread(owner, text, caption, flags);
    int answer = platform::unattendedAnswer(flags);
    QMetaObject::invokeMethod(
        application, [&] { answer = showOnGuiThread(owner, text, caption, flags); }, Qt::BlockingQueuedConnection);
    return answer;
}

QtMessageBoxPresenter::QtMessageBoxPresenter() { platform::setMessageBoxPresenter(showQtMessageBox); }

QtMessageBoxPresenter::~QtMessageBoxPresenter() { platform::setMessageBoxPresenter({}); }

}  // namespace dialogs
