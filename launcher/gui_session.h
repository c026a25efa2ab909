#pragma once
#include <memory>
#include <string>

#include "launcher/qt_runtime_folder.h"

class QApplication;

namespace dialogs {
class QtEventPump;
class QtMessageBoxPresenter;
}  // namespace dialogs

namespace launcher {

// The GUI of one run of the setup program: the QApplication, the Qt message boxes, the wait step's
// Qt event pump, the screen facts of the display and Qt's runtime folder. Everything is put back
// when it goes.
// When the display cannot be opened the program ends at once with exit code 1 and a line on
// standard error; nothing is left behind.
class GuiSession {
public:
    explicit GuiSession(const std::string& programName);
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

private:
    std::string programName_;
    int argc_ = 1;
    char* argv_[2];
    QtRuntimeFolder qtRuntimeFolder_;
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<dialogs::QtMessageBoxPresenter> messageBoxes_;
    std::unique_ptr<dialogs::QtEventPump> eventPump_;
};

}  // namespace launcher
