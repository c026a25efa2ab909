#include "launcher/qt_startup_screens.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <exception>

#include "launcher/progress_form_placement.h"
#include "platform/file_utils.h"

namespace launcher {
namespace {

FormRect screenRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect area = screen->geometry();
    return {area.left(), area.top(), area.width(), area.height()};
}

// The outer rectangle, frame included. The native window is made first, so that the platform can
// tell the frame it will get.
FormRect frameOf(QWidget& form) {
    form.winId();
    const QRect frame = form.frameGeometry();
    return {frame.left(), frame.top(), frame.width(), frame.height()};
}

// The picture's bytes, or nothing when the file cannot be read.
std::optional<std::string> readPicture(const std::string& path) {
    try {
        return platform::readFile(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

void QtStartupScreens::show(const std::optional<std::string>& splashPicturePath) {
    splash_ = std::make_unique<TSetupSplash>();
    progress_ = std::make_unique<TSetupInit>();
    const FormRect screen = screenRect();
    const FormRect form = frameOf(*progress_);

    const std::optional<std::string> picture = splashPicturePath ? readPicture(*splashPicturePath) : std::nullopt;
    if (picture && splash_->loadPicture(*picture)) {
        const FormRect splashFrame = frameOf(*splash_);
        const FormPosition centre = centredPosition(screen, splashFrame.width, splashFrame.height);
        splash_->move(centre.left, centre.top);
        splash_->show();
        repaint();
        const FormPosition below = progressFormPosition(frameOf(*splash_), form.width, form.height,
                                                        screen.left + screen.width, screen.top + screen.height);
        progress_->move(below.left, below.top);
    } else {
        // An unreadable picture counts as none: no splash, the progress form centred.
        const FormPosition centre = centredPosition(screen, form.width, form.height);
        progress_->move(centre.left, centre.top);
    }
    progress_->show();
    repaint();
}

void QtStartupScreens::startProgress(int maximum) {
    if (!progress_) return;
    progress_->setProgress(0, maximum, 1);
    repaint();
}

void QtStartupScreens::advanceProgress() {
    if (!progress_) return;
    progress_->stepProgress();
    repaint();
}

void QtStartupScreens::close() {
    progress_.reset();
    splash_.reset();
    QCoreApplication::processEvents();
}

unsigned long long QtStartupScreens::progressWindow() const {
    return progress_ && progress_->isVisible() ? static_cast<unsigned long long>(progress_->winId()) : 0;
}

void QtStartupScreens::repaint() {
    for (QWidget* form : {static_cast<QWidget*>(progress_.get()), static_cast<QWidget*>(splash_.get())})
        if (form && form->isVisible()) form->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace launcher
