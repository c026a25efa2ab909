#pragma once
#include <string>

// Message boxes drawn with Qt, for platform::showMessageBox while a GUI runs.
namespace dialogs {

// Shows a box on the GUI thread (a call from another thread is carried there and waits for the
// answer): owner window handle (0 = none), text with CR or CR LF line breaks, caption, the MB_*
// flags of Windows -> the ID* answer. Closing a box that has a Cancel button answers Cancel.
int showQtMessageBox(unsigned long long owner, const std::string& text, const std::string& caption, unsigned flags);

// Installs showQtMessageBox as the platform's presenter for its lifetime; create it on the GUI
// thread after the QApplication, and let it go before the application does.
class QtMessageBoxPresenter {
public:
    QtMessageBoxPresenter();
    ~QtMessageBoxPresenter();
    QtMessageBoxPresenter(const QtMessageBoxPresenter&) = delete;
    QtMessageBoxPresenter& operator=(const QtMessageBoxPresenter&) = delete;
};

}  // namespace dialogs
