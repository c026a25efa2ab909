#include "launcher/gui_session.h"

#include <QApplication>
#include <QScreen>

#include <clocale>
#include <cstdlib>
#include <iostream>

#include "dialogs/qt_event_pump.h"
#include "dialogs/qt_message_box.h"
#include "launcher/exit_codes.h"
#include "platform/display.h"
#include "script/executor/wait_step.h"

namespace launcher {
namespace {

// Qt's runtime folder while the application starts, for an end that skips the destructors.
QtRuntimeFolder* startingRuntimeFolder = nullptr;

// Qt gives up with a fatal message when it cannot open the display; the program then ends with
// its own message instead of an abort.
void endOnFatalDisplayError(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
        std::cerr << text.toStdString() << std::endl;
        return;
    }
    std::cerr << "kelstub: cannot open the display (" << text.toStdString()
              << "); run with /s for a silent installation" << std::endl;
    if (startingRuntimeFolder) startingRuntimeFolder->remove();
    std::_Exit(exit_code::startupFailed);
}

platform::DisplayFacts screenFacts() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return {static_cast<unsigned>(screen->geometry().width()), static_cast<unsigned>(screen->geometry().height()),
            static_cast<unsigned>(screen->depth())};
}

}  // namespace

GuiSession::GuiSession(const std::string& programName)
    : programName_(programName), argv_{programName_.data(), nullptr} {
    startingRuntimeFolder = &qtRuntimeFolder_;
    const QtMessageHandler previous = qInstallMessageHandler(endOnFatalDisplayError);
    // Only the program's name goes to Qt, so that no argument of the setup program is taken as
    // one of Qt's options.
    application_ = std::make_unique<QApplication>(argc_, argv_);
    qInstallMessageHandler(previous);
    startingRuntimeFolder = nullptr;
    // Qt takes the number format from the user's locale; the engine's conversions expect "C".
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);

    const platform::DisplayFacts facts = screenFacts();
    platform::setDisplayProvider([facts] { return facts; });
    messageBoxes_ = std::make_unique<dialogs::QtMessageBoxPresenter>();
    eventPump_ = std::make_unique<dialogs::QtEventPump>();
    script::installEventPump(eventPump_.get());
}

GuiSession::~GuiSession() {
    script::installEventPump(nullptr);
    eventPump_.reset();
    messageBoxes_.reset();
    platform::setDisplayProvider({});
    application_.reset();
}

}  // namespace launcher
